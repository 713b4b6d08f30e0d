#pragma once
// Small pieces both photo scenes use.
#include <string>

#include "engine/render/canvas.h"
#include "engine/scene/node.h"

namespace photo {

// The couple picture, later overwritten by the photo handed to the gallery.
inline constexpr const char* kPictureFile = "saveImage.png";

std::string backdropPicture(int number);
// Replaces the running scene with a registered class through the routes' 1.0 s fade.
void replaceWith(const char* sceneClass);
// A canvas of the design area's size.
eng::Ref<eng::Canvas> designCanvas();

// Sets a node's scale to 1 for a capture and puts it back (at restore or at the end of scope).
class UnitScale {
public:
    explicit UnitScale(eng::Node* node);
    ~UnitScale() { restore(); }
    UnitScale(const UnitScale&) = delete;
    UnitScale& operator=(const UnitScale&) = delete;
    void restore();

private:
    eng::Node* node_;
    float sx_, sy_;
};

}  // namespace photo
