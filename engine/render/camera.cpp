/*
 * Keeps the list of enabled cameras in the shared render state and converts points between world,
 * camera, viewport and screen space. Conversions chain through two matrices, the view from the
 * transform and the projection from the lens settings or a custom override, and through the pixel
 * rect, which scales the normalised rect by the target's size. Nothing is cached, so each query
 * reflects the current transform, settings and target.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/transform.h"
#include "engine/render/render_local.h"

namespace engine {

// The aspect override and the custom projection are not registered here.
TESSERA_REFLECT(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView_);
    t.Field("nearClipPlane", &Camera::nearClipPlane_);
    t.Field("farClipPlane", &Camera::farClipPlane_);
    t.Field("clearFlags", &Camera::clearFlags_);
    t.Field("backgroundColor", &Camera::backgroundColor_);
    t.Field("cullingMask", &Camera::cullingMask_);
    t.Field("depth", &Camera::depth_);
    t.Field("orthographic", &Camera::orthographic_);
    t.Field("orthographicSize", &Camera::orthographicSize_);
    t.Field("rect", &Camera::rect_);
    t.Field("targetTexture", &Camera::targetTexture_);
}

Camera* Camera::main() {
    // The list is in enabling order, so of two tagged cameras the one enabled earlier wins.
    // Disabling and re-enabling a camera moves it to the back.
    for (Camera* camera : detail::State().registry.cameras) {
        if (camera->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // Returns a copy, so a caller may enable or disable cameras while looping over it.
    return detail::State().registry.cameras;
}

int Camera::allCamerasCount() {
    return static_cast<int>(detail::State().registry.cameras.size());
}

void Camera::OnEnable() {
    detail::State().registry.cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(detail::State().registry.cameras, this);
}

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(degrees > 0 && degrees < 180)) {
        LogError("fieldOfView " + std::to_string(degrees) + " is outside (0, 180); kept " +
                     std::to_string(fieldOfView_),
                 name());
        return;
    }
    fieldOfView_ = degrees;
}

void Camera::SetRect(const Rect& rect) {
    // Clipped to the screen, as the familiar engine does.
    const float x0 = Mathf::Clamp01(rect.xMin());
    const float y0 = Mathf::Clamp01(rect.yMin());
    const float x1 = Mathf::Clamp01(rect.xMax());
    const float y1 = Mathf::Clamp01(rect.yMax());
    // The edges are clamped, not the size: x -0.25 with width 0.75 has edges -0.25 and 0.5, giving
    // x 0 and width 0.5. A rect wholly off screen collapses to zero size.
    rect_ = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vector2 Camera::TargetSize() const {
    if (const RenderTexture* target = targetTexture_.get()) {
        return {static_cast<float>(target->width()), static_cast<float>(target->height())};
    }
    const detail::RenderState& state = detail::State();
    return {static_cast<float>(state.screenWidth), static_cast<float>(state.screenHeight)};
}

Rect Camera::pixelRect() const {
    const Vector2 size = TargetSize();
    return {rect_.x * size.x, rect_.y * size.y, rect_.z * size.x, rect_.w * size.y};
}

int Camera::pixelWidth() const {
    // Rounds to nearest, while pixelRect() keeps fractions: half of a 1365-pixel target is 682.5,
    // reported as 683.
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    if (aspect_ > 0) {
        return aspect_;
    }
    const Rect pixels = pixelRect();
    // Half the width of a 1920x1080 target gives 960 / 1080, about 0.89. A rect with no height
    // falls back to 1 to avoid dividing by zero.
    return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Unit scale replaces the object's own, so scaling the object does not stretch the view.
    const Matrix4x4 pose = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    // The world is left-handed and the camera looks along +z; camera space looks down -z.
    return Matrix4x4::Scale({1, 1, -1}) * pose.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    return ProjectionForAspect(aspect());
}

Matrix4x4 Camera::ProjectionForAspect(float aspectRatio) const {
    // A custom matrix is returned as it is: the aspect, field of view, clip planes and
    // orthographic settings have no effect on it.
    if (customProjection_) {
        return projection_;
    }
    if (orthographic_) {
        const float h = orthographicSize_;
        // Size 5 at aspect 2 gives a half-width of 10, a view 20 units wide and 10 high.
        const float w = h * aspectRatio;
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane_, farClipPlane_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspectRatio, nearClipPlane_, farClipPlane_);
}

void Camera::SetProjectionMatrix(const Matrix4x4& matrix) {
    projection_ = matrix;
    customProjection_ = true;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(position);
    const Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1);
    // Keeps a point in the camera's own plane, where a perspective w is 0, from dividing by zero.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Maps -1..1 to 0..1. The z is the view depth, negated because the camera looks down -z, so it
    // is negative for points behind the camera.
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
    const Rect pixels = pixelRect();
    return {pixels.x + position.x * pixels.width, pixels.y + position.y * pixels.height,
            position.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
    const Rect pixels = pixelRect();
    // An empty rect divides by 1 instead of 0, which keeps the result finite.
    const float w = pixels.width != 0 ? pixels.width : 1;
    const float h = pixels.height != 0 ? pixels.height : 1;
    return {(position.x - pixels.x) / w, (position.y - pixels.y) / h, position.z};
}

Vector3 Camera::ViewportToCameraSpace(float x, float y, float distance) const {
    // Points on the near and far planes under the viewport point; the one at view depth
    // `distance` lies on the line between them, for perspective and orthographic alike.
    const Matrix4x4 inverse = projectionMatrix().inverse();
    const float ndcX = x * 2 - 1;
    const float ndcY = y * 2 - 1;
    const Vector3 nearPoint = inverse.MultiplyPoint({ndcX, ndcY, -1});
    const Vector3 farPoint = inverse.MultiplyPoint({ndcX, ndcY, 1});
    const float nearDepth = -nearPoint.z;
    const float farDepth = -farPoint.z;
    const float span = farDepth - nearDepth;
    // With planes at depths 1 and 11, distance 6 gives t = 0.5. Distances outside the planes give
    // t outside 0..1, hence the unclamped lerp below. Coinciding planes yield the near point.
    const float t = std::abs(span) > 1e-12f ? (distance - nearDepth) / span : 0.0f;
    return Vector3::LerpUnclamped(nearPoint, farPoint, t);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    const Vector3 view = ViewportToCameraSpace(position.x, position.y, position.z);
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
    // The caller's z is replaced by the clip distances, so the ray starts at near-plane depth and
    // heads for the same viewport point at far-plane depth.
    const Vector3 from = ViewportToWorldPoint({position.x, position.y, nearClipPlane_});
    const Vector3 to = ViewportToWorldPoint({position.x, position.y, farClipPlane_});
    return Ray(from, to - from);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

void Camera::Render() {
    // Passes this camera on directly, without looking for it in the enabled list.
    detail::DrawOneCamera(detail::State(), *this);
}

} // namespace engine
