#include "emit/waypoint_text.h"


namespace vorla {

void emitWaypointSection(CFileWriter& file, const WaypointSection& section) {
    TextWriter& out = file.output();
    for (const std::string& type : section.types) {
        const std::string declaration = "extern void Way_" + type + "(int x,int y,int z);\n";
        file.writeSharedDeclaration(declaration.c_str());
    }
    // The declarations end with an empty line; an empty function has none before it.
    out.printf("%svoid Way_%s(void)\n{\n", section.types.empty() ? "" : "\n", section.function.c_str());
    file.declareWaypointFunction(section.function.c_str());
    for (const RecordedWaypoint& call : section.calls) {
        // Without -g the call names the scene's own axes as x, z, y; with
        // -g the position is in the meshes' frame, in the order the
        // declaration names.
        const int32_t second = section.callsXyz ? call.y : call.z, third = section.callsXyz ? call.z : call.y;
        out.printf("Way_%s(%ld,%ld,%ld);\n", call.type.c_str(), static_cast<long>(call.x), static_cast<long>(second),
                   static_cast<long>(third));
    }
    out.str("}\n");
}

}  // namespace vorla
