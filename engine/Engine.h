#pragma once

// The engine the game runs on: scenes of objects carrying components, game time, timed
// sequences, UI widgets with pointer input, cameras, and the loop that drives them on one
// of three backends. It knows nothing about the game.
//
// Lifecycle of a component (all on the main thread):
//   awake        once, when its object is first active in the hierarchy, enabled or not
//   onEnable     each time it becomes enabled while its object is active
//   start        once, before its first fixedUpdate or update
//   fixedUpdate  each fixed step: 0.02 s of scaled time; none while the time scale is 0
//   update       each frame
//   onDisable    each time it stops being enabled-and-active: disabled, its object
//                deactivated, destroyed, or its scene unloaded
//   onDestroy    once, when it or its object is destroyed or its scene unloaded, if awake ran
// Components added while a scene or template is built (SceneManager::build) get awake and
// onEnable only after the builder returns, so builders wire fields first; at run time
// GameObject::addComponent(configure) gives the same chance. While a build runs, the
// scene's searches (find, findObjectsOfType, Camera::main) already see what it has made.
// Deactivating an object disables its components and ends their sequences. Destroy is
// deferred to the end of the frame; until then the object still exists but gets no more
// callbacks and is not found by Scene::find / findWithTag, and its sequences have ended at
// the destroy call. Every callback into game code (a component's, a pointer handler's, a
// sequence, a main-thread task, a web answer's, a scene builder) runs under one guard: an
// exception is logged once and goes no further than that callback.
//
// Frame order (GameLoop::frame):
//   1. clocks advance: the virtual clock by exactly 1/60 s, the window's by the real time
//   2. the main-thread queue is drained (answers of worker threads)
//   3. input events: pointer events through hit testing to every handler on the target
//      object, keys (escape is the back key), text
//   4. start of components that have not started
//   5. fixed steps due, each calling fixedUpdate; on a virtual clock, once every
//      BackgroundWork job has ended
//   6. update
//   7. sequences whose waits are over resume, in the order their waits began
//   8. flush: destroys (onDisable, onDestroy, delete), then a pending scene load
//   9. layout groups, drawing, present
// Every pass runs over a snapshot, so adding or removing objects mid-frame is safe: new
// components get calls from the next pass on; destroyed ones get none after the destroy.
// Objects are deleted only in step 8, so raw pointers are good until the frame ends;
// across frames keep an engine::Ref, which reads empty once its target is gone.

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Clipboard.h"
#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Event.h"
#include "engine/GameLoop.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sequence.h"
#include "engine/Sound.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
