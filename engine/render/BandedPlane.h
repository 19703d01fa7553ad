// BandedPlane: gives its object's MeshFilter a plane (10 x 10 on x-z, facing up, as the Plane
// primitive) coloured along z in the bands of a texture's first column, as vertex colours: the
// picture of that texture stretched once over the plane with linear filtering and repeat, but
// without a texture read for every pixel. Meant for textures that vary along one axis only (the
// pitch's mown stripes); the mesh has a row of vertices wherever the filtered colour bends.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/scene/Reflect.h"

namespace engine {

class BandedPlane : public Component {
public:
    std::string m_texture;  ///< below the content root ("textures/pitch_stripes.png")

    static void Reflect(TypeBuilder<BandedPlane>& t);
    /// Builds the mesh and hands it to the object's MeshFilter (one logged error naming the object
    /// when the texture cannot be read or there is no MeshFilter).
    void OnCreate() override;

    /// The plane for a column of colours, bottom (v = 0) first: at every v its vertex colour is
    /// what linear filtering with repeat reads from the column there.
    static MeshPtr Build(const std::vector<Color>& column);
};

}  // namespace engine
