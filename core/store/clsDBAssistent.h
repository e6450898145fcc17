#pragma once
// The wizard handle lives with the wizard's windows.
#include "wizard/clsDBAssistent.h"
