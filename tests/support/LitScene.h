#pragma once
#include "EngineLib/Core/Vector3D.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DirectionalLight;
class GameObject;
class VulkanCamera;
class VulkanRenderer;

namespace testing_support {

// An 8-bit image, rows top to bottom, four bytes a pixel in the order given by the reader (B, G, R, A for the
// renderer's targets; R, G, B, A for screenshots).
struct LitImage {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    // Byte offsets of red, green and blue within a pixel.
    std::array<int, 3> channels{2, 1, 0};

    // Mean luminance (0 to 255) of the square of side 2 x half + 1 around the pixel, cut to the image.
    float Luminance(int x, int y, int half = 2) const;
    // Red, green, blue of one pixel; zeros outside the image.
    std::array<int, 3> Colour(int x, int y) const;
};

struct Pixel {
    int x = 0;
    int y = 0;
};

// A scene of game objects for the renderer's tests: a camera, boxes on the built-in cube, a floor and a
// directional light, made from the real components and registered the way a scene load registers them. The
// objects are destroyed with the scene (before the renderer shuts down).
class LitScene {
public:
    LitScene() = default;
    LitScene(const LitScene &) = delete;
    LitScene &operator=(const LitScene &) = delete;
    ~LitScene();

    GameObject *Object(const std::string &name, const Vector3D &position, const Vector3D &rotation = {},
                       const Vector3D &scale = {1.0f, 1.0f, 1.0f});
    // The rotation (pitch, yaw, 0 in degrees) whose forward vector points from eye to target.
    static Vector3D LookRotation(const Vector3D &eye, const Vector3D &target);
    // A camera at eye looking at target; its view basis is its object's, as a camera controller writes it.
    VulkanCamera *Camera(const Vector3D &eye, const Vector3D &target);
    // Turns the camera to look at target from where it is.
    void Aim(const Vector3D &target);
    // A built-in cube scaled to size, centred at centre.
    VulkanRenderer *Box(const Vector3D &centre, const Vector3D &size, bool castShadows = false,
                        const Vector3D &rotation = {});
    // A floor 20 units wide whose top is at y = 0.
    VulkanRenderer *Floor();
    DirectionalLight *Sun(const Vector3D &rotation, float intensity, bool castShadows);

    // The camera's lit image (T9) as the frame left it.
    LitImage ReadLitImage() const;
    // Where a world point lands in an image of the camera's aspect of the given size, from the view and
    // projection the gather builds.
    Pixel ScreenOf(const Vector3D &world, uint32_t width, uint32_t height) const;

    VulkanCamera *camera = nullptr;

private:
    std::vector<GameObject *> objects_;
};

} // namespace testing_support
