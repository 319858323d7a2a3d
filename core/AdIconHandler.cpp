#include "core/AdIconHandler.h"
