// Which GL the window sets aside for SDL's software renderer: only one that
// draws on the processor, where the software renderer costs far less.
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlBackend.h"

namespace picturn {
namespace {

TEST(SdlBackend, TakesForSoftwareOnlyTheGlThatDrawsOnTheProcessor) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"LLVMPIPE (LLVM 12.0.0, 128 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"GDI Generic", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      // Its shaders are compiled by LLVM, and it draws on the GPU.
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"ANGLE (Intel, Intel(R) UHD Graphics 630 Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
      {"Apple M1", false},
      {"Mali-G78", false},
      {"Adreno (TM) 650", false},
      {"", false},  // none could be read: the accelerated renderer stays
  };
  for (const Case& c : cases) EXPECT_EQ(SdlBackend::DrawsInSoftware(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace picturn
