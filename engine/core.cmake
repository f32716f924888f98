# engine_core: scene graph, actions, scheduler, input, director and the rendering interface.
set(core_dir ${CMAKE_CURRENT_SOURCE_DIR})
plovenhart_library(engine_core SOURCES
  ${core_dir}/action/Action.cpp
  ${core_dir}/action/ActionManager.cpp
  ${core_dir}/action/Actions.cpp
  ${core_dir}/director/Director.cpp
  ${core_dir}/input/Input.cpp
  ${core_dir}/render/Render.cpp
  ${core_dir}/schedule/Scheduler.cpp
  ${core_dir}/scene/ClippingNode.cpp
  ${core_dir}/scene/FrameAnimation.cpp
  ${core_dir}/scene/Label.cpp
  ${core_dir}/scene/Node.cpp
  ${core_dir}/scene/ParticleSystem.cpp
  ${core_dir}/scene/ProgressTimer.cpp
  ${core_dir}/scene/Scene.cpp
  ${core_dir}/scene/SkeletonNode.cpp
  ${core_dir}/scene/Sprite.cpp
  ${core_dir}/scene/TileMap.cpp
  ${core_dir}/scene/Widgets.cpp
  LIBS engine_base engine_store engine_resource engine_audio)
