#pragma once
// A count or index argument that the caller passes as any value.
#include "sortwell/Array.h"
#include "sortwell/Value.h"

namespace sortwell {

// The value as an index: whole numbers as they are, floating ones rounded half to even,
// True -1, False and Empty 0, texts that hold a number as that number.
// SortwellError 13 for dates and other texts, 6 for a number beyond the index range.
Index ToIndex(const Value& v);

} // namespace sortwell
