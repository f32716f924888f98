# engine_core: scene graph, actions, scheduler, input, director, audio and rendering interfaces.
plovenhart_library(engine_core SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/director/Director.cpp
  LIBS engine_base)
