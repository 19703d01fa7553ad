/*
 * Publishes the current manager through a static reference; destroying an older one leaves a newer
 * one in place.
 */
#include "game/ball/AfterImageManager.h"

engine::Ref<AfterImageManager> AfterImageManager::sm_instance;

void AfterImageManager::OnCreate() { sm_instance = this; }

void AfterImageManager::OnDestroy() {
    if (sm_instance.get() == this) sm_instance = nullptr;
}
