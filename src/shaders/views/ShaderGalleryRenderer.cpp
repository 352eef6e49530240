/*
 * One thread takes jobs in arrival order, and the destructor waits for those still queued, so what
 * they use must outlive the renderer.
 */
#include "shaders/views/ShaderGalleryRenderer.h"

namespace kd {

ShaderGalleryRenderer::ShaderGalleryRenderer() { pool_.setMaxThreadCount(1); }

ShaderGalleryRenderer::~ShaderGalleryRenderer() { pool_.waitForDone(); }

ShaderGalleryRenderer& ShaderGalleryRenderer::shared() {
  static ShaderGalleryRenderer renderer;
  return renderer;
}

void ShaderGalleryRenderer::run(std::function<void()> job) { pool_.start(std::move(job)); }

void ShaderGalleryRenderer::waitForIdle() { pool_.waitForDone(); }

}  // namespace kd
