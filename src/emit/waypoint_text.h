// The text of the waypoint section, from the values convert/waypoints.h
// decided.
#pragma once

#include <string>
#include <vector>

#include "emit/c_file.h"
#include "gfx/scene_record.h"

namespace vorla {

struct WaypointSection {
    // The types declared, "extern void Way_<type>(int x,int y,int z);" each,
    // in this order.
    std::vector<std::string> types;
    // The placing function's name after its "Way_".
    std::string function;
    // Each waypoint's call, in the frame the vertex arrays are drawn in.
    std::vector<RecordedWaypoint> calls;
    // The arguments in the order x, y, z (-g); otherwise the scene's x, z, y.
    bool callsXyz = false;
};

// Writes the declarations (into the C file and, with -d, the header), the
// placing function and its declaration for -d.
void emitWaypointSection(CFileWriter& file, const WaypointSection& section);

}  // namespace vorla
