// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayCheck.h"

// In the browser the page is the one display, always there: nothing to
// check and nothing to hold back (and no regular expressions to link).
DisplayCheck::DisplayCheck() = default;
DisplayCheck::~DisplayCheck() = default;
