#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <ctime>

#include "engine/render/Renderer.h"

namespace hound {

Status writeScreenshot(const Renderer& renderer, const std::filesystem::path& file) {
    std::vector<std::uint8_t> rgba;
    renderer.readPixels(rgba);
    // The picture is opaque: alpha carries nothing but would confuse viewers that show it.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    int w = renderer.width(), h = renderer.height();
    if (!stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4))
        return Status::failed("cannot write the screenshot " + file.string());
    return {};
}

std::string screenshotName(std::time_t when) {
    std::tm t{};
    gmtime_r(&when, &t);  // the platform keeps local time as if it were UTC
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &t);
    return name;
}

}  // namespace hound
