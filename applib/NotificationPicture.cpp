#include "applib/NotificationPicture.h"

#include "core/Base64.h"
#include "engine/Image.h"
#include "engine/WebRequest.h"

namespace applib::notification {

KeptPicture keepPicture(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight) {
    engine::ImageResult decoded = engine::Image::decode(bytes);
    if (!decoded.image)
        return {{}, decoded.error};
    const engine::ImageData fit = engine::Image::fitWithin(std::move(*decoded.image), maxWidth, maxHeight);
    const std::vector<std::uint8_t> png = engine::Image::encodePng(fit);
    // Within the room a PNG is at most about 2 MB, so only a failed encoding is refused here.
    if (png.empty() || png.size() > engine::WebRequest::kMaxBodyBytes)
        return {{}, "its PNG is empty or too large"};
    return {core::Base64::encode(png), {}};
}

} // namespace applib::notification
