/*
 * Builds picture nodes and emits one draw command for each that has a picture. Each route to a
 * picture ends in setTexture, which stores the texture and takes the node's size from it, so a new
 * picture also resets the size. The draw command carries the texture's name, not the texture
 * itself.
 */
#include "engine/scene/Sprite.h"

#include "engine/director/Director.h"
#include "engine/render/Render.h"
#include "engine/resource/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return engine::create<Sprite>(); }

Sprite* Sprite::create(const std::string& file) { return engine::create<Sprite>(file); }

Sprite* Sprite::create(Texture* texture) { return engine::create<Sprite>(texture); }

// A null `other` gives an empty sprite, and so does one without a texture, since setTexture
// accepts null.
Sprite* Sprite::createSharing(const Sprite* other) {
    return other ? engine::create<Sprite>(other->texture()) : create();
}

bool Sprite::init() {
    setAnchor({0.5f, 0.5f});
    return true;
}

bool Sprite::init(const std::string& file) {
    init();
    setPicture(file);
    return true;
}

bool Sprite::init(Texture* texture) {
    init();
    setTexture(texture);
    return true;
}

void Sprite::setPicture(const std::string& file) { setTexture(Director::get().textures().load(file)); }

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    setSize(texture ? texture->size() : Size());
}

const std::string& Sprite::pictureName() const {
    static const std::string none;
    return texture_ ? texture_->name() : none;
}

void Sprite::draw(DrawList& list, const AffineTransform& world) const {
    if (!texture_) return;
    DrawCommand& command = list.emit(DrawCommand::Kind::Picture, *this);
    command.picture = texture_->name();
    setCorners(command, world, Rect(0, 0, size().width, size().height));
}

}  // namespace engine
