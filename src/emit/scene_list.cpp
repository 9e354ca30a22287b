#include "reader/handlers.h"

namespace vorla {

// The scene display list is not written yet; the walk only ends here.
void writeSceneList(ConversionState&) {}

}  // namespace vorla
