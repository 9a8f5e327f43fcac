#include "particle.h"
