#pragma once

// Every value and container of the TL runtime.
#include "tl/core/tlbool.h"
#include "tl/core/tldouble.h"
#include "tl/core/tlint.h"
#include "tl/core/tlint128.h"
#include "tl/core/tlint256.h"
#include "tl/core/tllong.h"
#include "tl/core/tlmap.h"
#include "tl/core/tlptrmap.h"
#include "tl/core/tlptrvector.h"
#include "tl/core/tlstring.h"
#include "tl/core/tltypeboxed.h"
#include "tl/core/tlvector.h"
