#pragma once
// Cameras: what part of the world is drawn, from where, into which part of the screen (or a
// RenderTexture). Every query works headless: the screen size is Graphics::screenWidth() and
// screenHeight() until a frame is drawn at another size.
//
// Spaces, as in the familiar engine: screen points are pixels from the bottom-left corner of
// the screen (or target texture) with z the distance in world units in front of the camera;
// viewport points are the same normalised to the camera's rect (0..1).

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/texture.h"

namespace engine {

TESSERA_ENUM(CameraClearFlags, int, Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4)

class Camera final : public Behaviour {
    TESSERA_TYPE(Camera, Behaviour)
public:
    Camera() = default;

    // The first enabled camera on an active object tagged "MainCamera"; nullptr when none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    float fieldOfView() const { return fieldOfView_; } // vertical, in degrees
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }
    // Bit n set: objects on layer n are drawn.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    // Cameras draw in rising depth order; later ones draw over earlier ones.
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the height of the view in world units, when orthographic.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // The normalised part of the screen drawn into: (0, 0, 1, 1) is all of it.
    Rect rect() const { return {rect_.x, rect_.y, rect_.z, rect_.w}; }
    void SetRect(const Rect& rect);
    // The rect in pixels of the screen or target texture.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rect, unless set.
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    // The ratio drawn at into a picture of that size: the one set, or width over height.
    float AspectFor(float width, float height) const {
        return aspect_ > 0 ? aspect_ : (height > 0 ? width / height : 1.0f);
    }
    void ResetAspect() { aspect_ = 0; }
    RenderTexture* targetTexture() const { return targetTexture_.get(); }
    void SetTargetTexture(RenderTexture* texture) { targetTexture_ = texture; }

    // Camera space looks down -z (right-handed, as OpenGL wants it).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;
    // The projection for a picture of that width over height (screenshots of other sizes).
    Matrix4x4 ProjectionForAspect(float aspect) const;
    // Replaces the computed projection until ResetProjectionMatrix.
    void SetProjectionMatrix(const Matrix4x4& matrix);
    void ResetProjectionMatrix() { customProjection_ = false; }

    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    // From the near plane through the point (z is ignored).
    Ray ScreenPointToRay(const Vector3& position) const;
    Ray ViewportPointToRay(const Vector3& position) const;

    // Draws this camera now into its target texture or the current framebuffer. Does nothing,
    // with a log line, without a GL context.
    void Render();

    void OnEnable() override;
    void OnDisable() override;

private:
    // The size in pixels of what the camera draws into.
    Vector2 TargetSize() const;
    // Camera space at view depth `distance` from the viewport point (x, y in 0..1).
    Vector3 ViewportToCameraSpace(float x, float y, float distance) const;

    float fieldOfView_ = 60;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.192f, 0.302f, 0.475f, 0.02f};
    int cullingMask_ = -1;
    float depth_ = 0;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    Vector4 rect_{0, 0, 1, 1}; // x, y, width, height
    Ref<RenderTexture> targetTexture_;
    float aspect_ = 0; // 0: from the pixel rect
    bool customProjection_ = false;
    Matrix4x4 projection_;
};

} // namespace engine
