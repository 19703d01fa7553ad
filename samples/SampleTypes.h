// Registers the sample components (SampleInput, GLDrawTest, SampleLocalSaveData,
// BannerScrollViewTest, BannerTest) for scene files.
#pragma once

void RegisterSampleTypes();
