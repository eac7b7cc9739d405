// Forwards to text/glyphs.h, where the code-page-437 text helpers now live, for the sources that
// still include it from here.
#pragma once

#include "text/glyphs.h"
