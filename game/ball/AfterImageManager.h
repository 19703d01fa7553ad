// AfterImageManager: the one scene object under which every ghost copy lives.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class AfterImageManager : public engine::Component {
public:
    static AfterImageManager* instance() { return sm_instance.get(); }

    void OnCreate() override;
    void OnDestroy() override;

private:
    static engine::Ref<AfterImageManager> sm_instance;
};
