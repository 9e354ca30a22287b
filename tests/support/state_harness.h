// A conversion state for testing handlers one by one: the working tables
// obtained and initialised as a run does it, console and output captured in
// temporary files, and the scene registries filled directly where a test
// needs registered objects or stored waypoint positions.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli/state.h"
#include "reader/handlers.h"
#include "scene_builder.h"

namespace testutil {

class StateHarness {
public:
    StateHarness() : state_(new vorla::ConversionState()), st(*state_) {
        vorla::allocateTables(st);
        std::memset(st.objectMaterial, vorla::kNoMaterial, vorla::kMaxObjects);
        for (int16_t& w : st.registeredWaypoint) w = -1;
        consoleFile_ = std::tmpfile();
        outputFile_ = std::tmpfile();
        console_.attach(consoleFile_);
        st.console = &console_;
        st.output.attach(outputFile_);
    }
    ~StateHarness() {
        console_.attach(nullptr);
        st.output.attach(nullptr);
        std::fclose(consoleFile_);
        std::fclose(outputFile_);
        vorla::releaseTables(st);
    }
    StateHarness(const StateHarness&) = delete;
    StateHarness& operator=(const StateHarness&) = delete;

    // Walks the given chunks as a scene file's bytes.
    void walk(const scene::Bytes& bytes) {
        bytes_ = bytes;
        st.input.openMemory(bytes_.data(), bytes_.size());
        vorla::walkChunks(st);
    }
    void walk(const std::vector<scene::Chunk>& chunks) {
        scene::Bytes bytes;
        for (const scene::Chunk& c : chunks) c.appendTo(bytes);
        walk(bytes);
    }

    // Registers an object as the face list does: its name, the material it
    // is bound to and the waypointTable entry of its vertex list.
    void registerObject(const std::string& name, uint8_t material = vorla::kNoMaterial, int16_t waypoint = -1) {
        std::memcpy(st.objectNameList + st.nameListLength, name.c_str(), name.size() + 1);
        st.nameListLength = static_cast<uint16_t>(st.nameListLength + name.size() + 1);
        st.objectMaterial[st.objectCount] = material;
        st.registeredWaypoint[st.objectCount] = waypoint;
        ++st.objectCount;
    }
    // Stores a waypoint position as a waypoint's vertex list does; returns its entry.
    int16_t storeWaypoint(float x, float y, float z) {
        st.waypointTable[st.waypointCount] = {x, y, z};
        return static_cast<int16_t>(st.waypointCount++);
    }
    // Completes a material record directly, as name and file name chunks would.
    void addMaterial(const std::string& name, const std::string& fileName = "x.bmp") {
        vorla::MaterialRecord& r = st.materialTable[st.materialCount++];
        std::memset(&r, 0, sizeof r);
        std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
        std::strncpy(r.fileName, fileName.c_str(), sizeof r.fileName - 1);
    }

    std::string console() { return contents(console_, consoleFile_); }
    std::string output() { return contents(st.output, outputFile_); }

private:
    static std::string contents(vorla::TextWriter& writer, std::FILE* file) {
        writer.flush();
        std::fflush(file);
        std::rewind(file);
        std::string text;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fseek(file, 0, SEEK_END);
        return text;
    }

    std::unique_ptr<vorla::ConversionState> state_;
    std::FILE* consoleFile_ = nullptr;
    std::FILE* outputFile_ = nullptr;
    vorla::TextWriter console_;
    scene::Bytes bytes_;

public:
    vorla::ConversionState& st;
};

}  // namespace testutil
