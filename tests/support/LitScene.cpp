/*
 * Builds small lit scenes from real engine objects and measures the image a camera rendered. The
 * builder methods create an object, attach a component, fill its fields and then load it; the
 * scene keeps each object and destroys it at the end. ReadLitImage fetches the camera's pixels,
 * and ScreenOf repeats the camera's projection on the CPU to tell where a world point lands in
 * them. Camera must come before Aim and ScreenOf, which use it unchecked.
 */
#include "tests/support/LitScene.h"

#include "EngineLib/Core/Matrix4x4.h"
#include "EngineLib/Core/MemoryPool.h"
#include "EngineLib/Graphics/DirectionalLight.h"
#include "EngineLib/Graphics/VulkanCamera.h"
#include "EngineLib/Graphics/VulkanMesh.h"
#include "EngineLib/Graphics/VulkanRenderer.h"
#include "EngineLib/Objects/GameObject.h"
#include "EngineLib/Objects/Transform.h"
#include "tests/support/ImageReadback.h"

#include <cmath>

namespace testing_support {

namespace {

constexpr float kDegrees = 180.0f / 3.1415927f;

// The view basis a camera controller writes: the object's forward and up, and its unit x axis as the right.
void TakeObjectBasis(VulkanCamera &camera) {
    // These vectors are a snapshot: turning the object later does not change them, so Aim takes
    // them again.
    Transform &transform = camera.owner_.Get()->transform_;
    camera.forward = transform.GetForward();
    camera.up = transform.GetUp();
    camera.right = -transform.GetRight();
}

} // namespace

float LitImage::Luminance(int x, int y, int half) const {
    float sum = 0.0f;
    int count = 0;
    for (int py = y - half; py <= y + half; ++py) {
        for (int px = x - half; px <= x + half; ++px) {
            if (px < 0 || py < 0 || px >= static_cast<int>(width) || py >= static_cast<int>(height)) {
                // Pixels outside the image are left out of the count as well as the sum, so they
                // do not darken the mean: at corner (0, 0) with half 1, four pixels are averaged.
                continue;
            }
            const std::array<int, 3> rgb = Colour(px, py);
            // These are the Rec. 709 luma weights. They add up to 1, so the result stays on the 0
            // to 255 scale of the bytes.
            sum += 0.2126f * static_cast<float>(rgb[0]) + 0.7152f * static_cast<float>(rgb[1]) +
                   0.0722f * static_cast<float>(rgb[2]);
            ++count;
        }
    }
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

std::array<int, 3> LitImage::Colour(int x, int y) const {
    if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height)) {
        return {0, 0, 0};
    }
    // Rows are packed at four bytes a pixel: in an image 4 wide, pixel (1, 2) starts at (2 * 4 +
    // 1) * 4 = 36.
    const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    // An image whose pixels were never read gives black here instead of reading past the vector.
    if (at + 4 > pixels.size()) {
        return {0, 0, 0};
    }
    return {pixels[at + channels[0]], pixels[at + channels[1]], pixels[at + channels[2]]};
}

LitScene::~LitScene() {
    for (GameObject *&object : objects_) {
        GameObject::Destroy(object);
    }
}

GameObject *LitScene::Object(const std::string &name, const Vector3D &position, const Vector3D &rotation,
                             const Vector3D &scale) {
    GameObject *object = MemoryPool::New<GameObject>(name, position, rotation, scale);
    objects_.push_back(object);
    return object;
}

Vector3D LitScene::LookRotation(const Vector3D &eye, const Vector3D &target) {
    // Angles are in degrees, and a positive pitch looks down: from the origin to (0, -1, 1), d.y
    // is about -0.707, giving pitch 45 and yaw 0. The eye and the target must differ for the
    // direction to mean anything.
    const Vector3D d = (target - eye).Normalized();
    return {std::asin(-d.y) * kDegrees, std::atan2(d.x, d.z) * kDegrees, 0.0f};
}

VulkanCamera *LitScene::Camera(const Vector3D &eye, const Vector3D &target) {
    GameObject *object = Object("Camera", eye, LookRotation(eye, target));
    camera = object->AddComponent<VulkanCamera>();
    TakeObjectBasis(*camera);
    camera->OnLoad();
    return camera;
}

void LitScene::Aim(const Vector3D &target) {
    Transform &transform = camera->owner_.Get()->transform_;
    const Vector3D rotation = LookRotation(transform.GetPosition(), target);
    transform.SetRotation(rotation.x, rotation.y, rotation.z);
    TakeObjectBasis(*camera);
}

VulkanRenderer *LitScene::Box(const Vector3D &centre, const Vector3D &size, bool castShadows,
                              const Vector3D &rotation) {
    VulkanRenderer *renderer = Object("Box", centre, rotation, size)->AddComponent<VulkanRenderer>();
    // Mesh and shadow flag are filled in before OnLoad, as in the other builders, so loading sees
    // the finished component.
    renderer->indexMesh = VulkanMeshData{static_cast<uint32_t>(VulkanMesh::kCubeSlot)};
    renderer->castShadows = castShadows;
    renderer->OnLoad();
    return renderer;
}

VulkanRenderer *LitScene::Floor() {
    // With a cube of unit size, half the 0.1 thickness above the centre at -0.05 puts the top face
    // at y = 0.
    return Box({0.0f, -0.05f, 0.0f}, {20.0f, 0.1f, 20.0f});
}

DirectionalLight *LitScene::Sun(const Vector3D &rotation, float intensity, bool castShadows) {
    DirectionalLight *light = Object("Sun", {0.0f, 30.0f, 0.0f}, rotation)->AddComponent<DirectionalLight>();
    light->intensity = intensity;
    light->castShadows = castShadows;
    light->OnLoad();
    return light;
}

LitImage LitScene::ReadLitImage() const {
    LitImage image;
    // Without a loaded camera there is no target to read, and the image returned has no pixels.
    if (camera == nullptr || camera->slot < 0) {
        return image;
    }
    const VulkanImage &target = VulkanCamera::SlotTargets[static_cast<size_t>(camera->slot)][9];
    image.width = static_cast<uint32_t>(target.width);
    image.height = static_cast<uint32_t>(target.height);
    // The target must already be in the shader-read layout when this is called. The size passed is
    // four bytes for each pixel.
    image.pixels = ReadImageLevel(target.image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, image.width, image.height, 0,
                                  0, uint64_t{image.width} * image.height * 4);
    return image;
}

// width and height must be those of the image being sampled, or the pixel will not match the
// point.
Pixel LitScene::ScreenOf(const Vector3D &world, uint32_t width, uint32_t height) const {
    const Vector3D eye = camera->owner_.Get()->transform_.GetPosition();
    const Matrix4x4 view = Matrix4x4::ViewMatrix(eye, camera->forward, camera->up, camera->right);
    const Matrix4x4 projection = camera->GetProjectionMatrix();
    const Vector3D v = view.TransformPoint(world);
    const auto row = [&](int r) {
        return projection.m[r][0] * v.x + projection.m[r][1] * v.y + projection.m[r][2] * v.z + projection.m[r][3];
    };
    // Dividing by w gives coordinates from -1 to 1 for points in view. In a 640 by 360 image, 0.5
    // and 0.5 become x = 0.75 * 640 = 480 and y = 0.25 * 360 = 90, in the upper half.
    const float w = row(3);
    // The shaders get the projection with its Y scale negated: up in the world is up in the image.
    const float x = (row(0) / w * 0.5f + 0.5f) * static_cast<float>(width);
    const float y = (-row(1) / w * 0.5f + 0.5f) * static_cast<float>(height);
    // Points out of view are not clamped, so callers have to check the range.
    return {static_cast<int>(x), static_cast<int>(y)};
}

} // namespace testing_support
