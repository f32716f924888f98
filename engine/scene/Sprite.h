#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A picture. Its content size is the picture's size (from the texture cache, which never fails:
// a missing picture becomes a placeholder of the manifest's size). An empty sprite is 0 x 0 and
// draws nothing until it gets a picture.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(Texture* texture);
    // A sprite drawing the very same texture object as `other`.
    static Sprite* createSharing(const Sprite* other);
    bool init() override;
    bool init(const std::string& file);
    bool init(Texture* texture);

    // The content size becomes the new picture's size; the anchor is kept.
    void setPicture(const std::string& file);
    void setTexture(Texture* texture);
    Texture* texture() const { return texture_.get(); }
    // Empty for an empty sprite.
    const std::string& pictureName() const;

    void draw(DrawList& list, const AffineTransform& world) const override;

private:
    RefPtr<Texture> texture_;
};

}  // namespace engine
