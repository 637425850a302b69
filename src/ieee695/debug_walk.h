#pragma once
#include "ieee695/encoding.h"
#include "ieee695/ieee_run.h"

namespace quenmar::ieee695 {

/// Walks the debug part from the cursor (at DbgOff): type, module, line,
/// compiler, BB78 and BB79 blocks one after another, until a record code of
/// any other kind (a BB2 or BB20 block, the next part) or the end of the
/// image. Part offsets outside the image give an ended cursor: nothing is read.
void WalkDebugPart(IeeeRun& ieee, Cursor cursor);

}  // namespace quenmar::ieee695
