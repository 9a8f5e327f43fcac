#include "falling_rocket.h"
