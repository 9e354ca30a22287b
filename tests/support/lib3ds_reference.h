// lib3ds (Debian's lib3ds-dev) as the yardstick of the keyframer's poses:
// a scene loaded by it, and each mesh's world positions at a frame as it
// evaluates them, with its two departures from the format mended:
//   - before a track's first key it returns the last key's value; the first
//     key's value holds there;
//   - it reads the keys' ease but never applies it; here each track is
//     evaluated at the time its eased fraction gives (lib3ds's own ease curve).
// Mending needs each track evaluated at its own time, so the node matrices
// are built here as lib3ds_node_eval builds them (translate, rotate, scale,
// times the parent's); nodeMatricesMatchLibrary() checks that this mirror
// gives lib3ds_file_eval's matrices where no mending applies.
#pragma once

#ifdef VORLA_HAVE_LIB3DS

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <lib3ds/ease.h>
#include <lib3ds/file.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/quat.h>
#include <lib3ds/vector.h>

namespace lib3dsref {

struct FileHolder {
    Lib3dsFile* file;
    explicit FileHolder(const std::string& path) : file(lib3ds_file_load(path.c_str())) {}
    ~FileHolder() {
        if (file != nullptr) lib3ds_file_free(file);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;
};

// The time at which lib3ds gives a track's value at t with the faults mended.
template <typename Key>
float mendedTime(Key* keys, float t) {
    if (keys == nullptr) return t;
    if (t < static_cast<float>(keys->tcb.frame)) return static_cast<float>(keys->tcb.frame);
    for (Key* k = keys; k->next != nullptr; k = k->next) {
        const float f0 = static_cast<float>(k->tcb.frame), f1 = static_cast<float>(k->next->tcb.frame);
        if (t >= f0 && t < f1) {
            const float u = lib3ds_ease(0.0f, (t - f0) / (f1 - f0), 1.0f, k->tcb.ease_from, k->next->tcb.ease_to);
            return f0 + u * (f1 - f0);
        }
    }
    return t;
}

inline void place(Lib3dsLin3Track& track, float t, bool mended, Lib3dsMatrix out) {
    Lib3dsVector pos;
    lib3ds_lin3_track_eval(&track, pos, mended ? mendedTime(track.keyL, t) : t);
    lib3ds_matrix_translate(out, pos);
}

// node->matrix as lib3ds_node_eval makes it, each track at its own time
// (mended or not), for the node and its parents.
inline void nodeMatrix(Lib3dsNode* node, float t, bool mended, Lib3dsMatrix out) {
    if (node->parent != nullptr) {
        nodeMatrix(node->parent, t, mended, out);
    } else {
        lib3ds_matrix_identity(out);
    }
    switch (node->type) {
        case LIB3DS_OBJECT_NODE: {
            Lib3dsObjectData& d = node->data.object;
            Lib3dsVector pos;
            Lib3dsQuat rot;
            Lib3dsVector scl;
            // A track without keys: lib3ds keeps the node's rest values
            // (nothing moved or turned, scale 1).
            lib3ds_lin3_track_eval(&d.pos_track, pos, mended ? mendedTime(d.pos_track.keyL, t) : t);
            lib3ds_quat_identity(rot);
            if (d.rot_track.keyL != nullptr) {
                lib3ds_quat_track_eval(&d.rot_track, rot, mended ? mendedTime(d.rot_track.keyL, t) : t);
            }
            scl[0] = scl[1] = scl[2] = 1.0f;
            if (d.scl_track.keyL != nullptr) {
                lib3ds_lin3_track_eval(&d.scl_track, scl, mended ? mendedTime(d.scl_track.keyL, t) : t);
            }
            lib3ds_matrix_translate(out, pos);
            lib3ds_matrix_rotate(out, rot);
            lib3ds_matrix_scale(out, scl);
            break;
        }
        // Camera, target and light nodes are placed by their position alone.
        case LIB3DS_CAMERA_NODE: place(node->data.camera.pos_track, t, mended, out); break;
        case LIB3DS_TARGET_NODE: place(node->data.target.pos_track, t, mended, out); break;
        case LIB3DS_LIGHT_NODE: place(node->data.light.pos_track, t, mended, out); break;
        case LIB3DS_SPOT_NODE: place(node->data.spot.pos_track, t, mended, out); break;
        default: break;
    }
}

template <typename F>
void forEachNode(Lib3dsNode* first, F&& f) {
    for (Lib3dsNode* n = first; n != nullptr; n = n->next) {
        f(n);
        forEachNode(n->childs, f);
    }
}

// The largest difference between the mirror (unmended) and lib3ds_file_eval
// over every node at frame t.
inline double mirrorDeviation(Lib3dsFile* file, float t) {
    lib3ds_file_eval(file, t);
    double worst = 0.0;
    forEachNode(file->nodes, [&](Lib3dsNode* n) {
        Lib3dsMatrix m;
        nodeMatrix(n, t, false, m);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) worst = std::fmax(worst, std::fabs(m[i][j] - n->matrix[i][j]));
        }
    });
    return worst;
}

struct WorldMesh {
    std::string node;      // the node's name: the mesh's
    std::string instance;  // the node's instance name, empty for none
    std::vector<std::array<float, 3>> points;
};

// Every mesh drawn by an object node, its vertices where the node puts them
// at frame t: node matrix, T(-pivot), the inverse of the mesh's matrix.
inline std::vector<WorldMesh> worldMeshes(Lib3dsFile* file, float t) {
    std::vector<WorldMesh> out;
    forEachNode(file->nodes, [&](Lib3dsNode* n) {
        if (n->type != LIB3DS_OBJECT_NODE || std::strcmp(n->name, "$$$DUMMY") == 0) return;
        Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file, n->name);
        if (mesh == nullptr) return;
        Lib3dsMatrix m, inverse;
        nodeMatrix(n, t, true, m);
        const Lib3dsVector& pivot = n->data.object.pivot;
        lib3ds_matrix_translate_xyz(m, -pivot[0], -pivot[1], -pivot[2]);
        lib3ds_matrix_copy(inverse, mesh->matrix);
        lib3ds_matrix_inv(inverse);
        lib3ds_matrix_mult(m, inverse);
        WorldMesh w;
        w.node = n->name;
        w.instance = n->data.object.instance;
        w.points.resize(mesh->points);
        for (Lib3dsDword i = 0; i < mesh->points; ++i) lib3ds_vector_transform(w.points[i].data(), m, mesh->pointL[i].pos);
        out.push_back(std::move(w));
    });
    return out;
}

}  // namespace lib3dsref

#endif  // VORLA_HAVE_LIB3DS
