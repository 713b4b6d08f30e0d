#pragma once
// Every screen is a layer class placed alone in a scene: create() builds the layer (null when its
// set-up fails), createScene() wraps a new one in a scene.
#include <memory>

#include "engine/scene/node.h"

template <class T>
eng::Ref<T> createLayer() {
    auto layer = std::make_shared<T>();
    if (!layer->init()) return nullptr;
    return layer;
}

template <class T>
eng::Ref<eng::Scene> createLayerScene() {
    auto scene = eng::Scene::create();
    if (auto layer = createLayer<T>()) scene->addChild(layer);
    return scene;
}

// Inside a scene class: static createScene() and create().
#define SCENE_CLASS_FUNCS(Class)                                                        \
    static eng::Ref<eng::Scene> createScene() { return createLayerScene<Class>(); }    \
    static eng::Ref<Class> create() { return createLayer<Class>(); }                    \
    std::string className() const override { return #Class; }
