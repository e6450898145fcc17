// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wizard handle lives with the wizard's windows.
#include "wizard/clsDBAssistent.h"
