#include "rocket.h"
