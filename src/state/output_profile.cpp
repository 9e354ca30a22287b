/*
 * Turns a microcode into the run's output profile: Microcode::none gives back the
 * default-constructed profile, and any other value sets the game form's choices one by one.
 */
#include "state/output_profile.h"

namespace vorla {

OutputProfile outputProfileOf(Microcode microcode) {
    OutputProfile p;
    if (microcode == Microcode::none) return p;
    p.microcode = microcode;
    p.buffer = microcodeRules(microcode);
    p.planner = PlannerKind::batched;
    p.tableEntries = kMaxBatchedEntries;
    p.unsignedCounts = true;
    // Set to false, like textureAligners below: game tables hold 65535 entries, so a hint to
    // switch to them has no use.
    p.hintsWideTables = false;
    p.materialState = true;
    p.coloursRead = true;
    p.mapParameters = true;
    p.waypointsTransformed = true;
    p.waypointCallsXyz = true;
    p.smoothingGroups = true;
    p.mappingCentred = true;
    p.centresKept = true;
    p.invisibleMaterialsWarned = true;
    p.waypointFunctionAlways = true;
    p.waypointFunctionPrefixed = true;
    p.outputBaseNameMax = kWholeOutputBaseNameMax;
    p.bracedVertexRows = true;
    p.textureAligners = false;
    p.echoesMicrocode = true;
    p.reportsListCost = true;
    p.textureFormats = true;
    return p;
}

}  // namespace vorla
