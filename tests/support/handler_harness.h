// A conversion state ready for calling chunk handlers one by one: tables
// obtained, console and output captured, input served from memory, the
// converter's stages set as a walk sets them.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/dispatch.h"
#include "emit/c_file.h"
#include "emit/emit.h"
#include "geometry/geometry.h"
#include "reader/reader.h"
#include "scene_builder.h"

namespace harness {

class Harness {
public:
    // The tables are obtained for `profile` (a run's -g:NAME).
    explicit Harness(const vorla::OutputProfile& profile = vorla::OutputProfile{})
        : state_(new vorla::ConversionState(profile)) {
        vorla::ConversionState& s = *state_;
        vorla::allocateTables(s);
        consoleFile_ = std::tmpfile();
        outputFile_ = std::tmpfile();
        console_.attach(consoleFile_);
        s.streams.console = &reports_;
        s.streams.output.attach(outputFile_);
        s.walk.hooks = &vorla::kStageHooks;
        nameOutput(nullptr, "");
    }
    ~Harness() {
        state_->streams.file = nullptr;
        state_->streams.output.attach(nullptr);
        console_.attach(nullptr);
        state_->streams.input.close();
        vorla::releaseTables(*state_);
        std::fclose(consoleFile_);
        std::fclose(outputFile_);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    vorla::ConversionState& st() { return *state_; }

    // The C file named as a run with this destination and -p:prefix names it
    // (the C file writer made again).
    void nameOutput(const char* destination, const char* prefix) {
        vorla::ConversionState& s = *state_;
        s.options.destinationPath = destination;
        std::strncpy(s.options.prefix, prefix, sizeof s.options.prefix - 1);
        s.streams.file = nullptr;
        file_.reset(new vorla::CFileWriter(s.streams.output, s.streams.declarations, s.options.prefix, destination));
        s.streams.file = file_.get();
    }

    // Serves `bytes` as the input, from the start.
    void feed(const scene::Bytes& bytes) {
        bytes_ = bytes;
        state_->streams.input.openMemory(bytes_.data(), bytes_.size());
    }
    // Serves the chunk's bytes, reads its header as the walker does and calls
    // `handler`. Returns the count of payload bytes the handler consumed.
    std::size_t call(void (*handler)(vorla::ConversionState&), const scene::Chunk& chunk) {
        return call(handler, chunk.bytes());
    }
    std::size_t call(void (*handler)(vorla::ConversionState&), const scene::Bytes& bytes) {
        feed(bytes);
        uint8_t header[6];
        if (state_->streams.input.readExact(header, sizeof header)) {
            state_->walk.chunkLength = static_cast<int32_t>(vorla::loadU32(header + 2));
        }
        handler(*state_);
        return static_cast<std::size_t>(state_->streams.input.tell()) - 6;
    }
    // Walks the bytes as a whole scene.
    void walk(const scene::Bytes& bytes) {
        feed(bytes);
        vorla::walkScene(*state_);
    }
    // Walks the chunks, one after the other, as a whole scene.
    void walk(const std::vector<scene::Chunk>& chunks) {
        scene::Bytes bytes;
        for (const scene::Chunk& c : chunks) c.appendTo(bytes);
        walk(bytes);
    }
    // Walks the bytes with the converter's table, handing on to `hooks`.
    void walk(const scene::Bytes& bytes, const vorla::StageHooks& hooks) {
        feed(bytes);
        vorla::walkChunks(*state_, vorla::kDispatchTable, vorla::kDispatchEntries, hooks);
    }

    // Registers an object as a face list does: its name (as it is written),
    // the material it is bound to and the waypoints entry its vertex list
    // stored.
    vorla::RegisteredObject& registerObject(const std::string& name, uint8_t material = vorla::kNoMaterial,
                                            int16_t waypoint = -1) {
        vorla::RegisteredObject object;
        std::strncpy(object.name, name.c_str(), vorla::kObjectNameMax);
        object.material = material;
        object.waypoint = waypoint;
        state_->registry.objects.push_back(object);
        return state_->registry.objects.back();
    }
    // Stores a waypoint position as a waypoint's vertex list does; returns its entry.
    int16_t storeWaypoint(float x, float y, float z) {
        state_->tables.waypoints[state_->registry.storedWaypoints] = {x, y, z};
        return static_cast<int16_t>(state_->registry.storedWaypoints++);
    }
    // Completes a material record as its name and mapping file name chunks would.
    void addMaterial(const std::string& name, const std::string& fileName = "X.BMP") {
        state_->tables.materialNames[state_->registry.materialCount] = name;
        vorla::MaterialRecord& r = state_->tables.materials[state_->registry.materialCount++];
        std::memset(&r, 0, sizeof r);
        std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
        std::strncpy(r.fileName, fileName.c_str(), sizeof r.fileName - 1);
        r.writtenSize = vorla::kDefaultTextureSize;
    }

    // Everything printed or written since the last call (or the start).
    std::string console() { return take(console_, consoleFile_, consoleRead_); }
    std::string output() { return take(state_->streams.output, outputFile_, outputRead_); }

private:
    static std::string take(vorla::TextWriter& writer, std::FILE* file, long& readSoFar) {
        writer.flush();
        std::fflush(file);
        std::fseek(file, readSoFar, SEEK_SET);
        std::string text;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        readSoFar += static_cast<long>(text.size());
        std::fseek(file, 0, SEEK_END);
        return text;
    }

    std::unique_ptr<vorla::ConversionState> state_;
    std::unique_ptr<vorla::CFileWriter> file_;
    vorla::TextWriter console_;
    vorla::Console reports_{console_, false};
    std::FILE* consoleFile_ = nullptr;
    std::FILE* outputFile_ = nullptr;
    long consoleRead_ = 0;
    long outputRead_ = 0;
    scene::Bytes bytes_;
};

}  // namespace harness
