/*
 * Fills the engine's shared type registry with one name-to-class entry per sample component; the
 * names are plain strings without namespaces, so renaming a class does not change its registered
 * name.
 */
#include "samples/SampleTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "samples/BannerScrollViewTest.h"
#include "samples/BannerTest.h"
#include "samples/GLDrawTest.h"
#include "samples/SampleInput.h"
#include "samples/SampleLocalSaveData.h"

void RegisterSampleTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<BaseSample::SampleInput>("SampleInput");
    r.Register<GLDrawTest>("GLDrawTest");
    r.Register<BaseSample::SampleLocalSaveData>("SampleLocalSaveData");
    r.Register<BannerScrollViewTest>("BannerScrollViewTest");
    r.Register<BannerTest>("BannerTest");
}
