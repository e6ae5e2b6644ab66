/*
 * Carries out the packer's commands, which gather exceptions and content errors into one list and
 * return it. Bundles and sprites are rendered by worker threads through a cache on disk. Packing
 * first compares a digest of file names, sizes and times with the stamp of the last run, and stops
 * there if they match.
 */
#include "packer/packer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

#include "base/digest.h"
#include "packer/assets/content.h"
#include "packer/media/figures.h"
#include "packer/output/bundles.h"
#include "packer/output/contact_sheet.h"

namespace gemward::packer {
namespace {

// Holds the digest of the inputs and outputs as the last run left them.
constexpr std::string_view kStampName = ".stamp";

// Leaves a file that already has these bytes untouched, so its time of change stays as it was.
void Write(const Path& path, std::string_view bytes) {
  if (ReadFile(path) != bytes && !WriteFile(path, bytes))
    throw ContentError(path.string(), "cannot be written");
}

std::string DescribeFile(const Path& path) {
  // With an error code to fill, a missing file gives the library's error values instead of an
  // exception, and so still has a line.
  std::error_code missing;
  return fmt::format("{} {} {}\n", path.filename().string(), file_size(path, missing),
                     last_write_time(path, missing).time_since_epoch().count());
}

std::string DescribeFolder(const Path& folder) {
  std::error_code missing;
  // The order of a directory walk is unspecified; the set sorts the lines, so the same files give
  // the same digest.
  std::set<std::string> lines;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder, missing)) {
    // The stamp holds a digest of this very text, so counting it in would change what it has to
    // match.
    if (!file.is_regular_file() || file.path().filename() == kStampName) continue;
    lines.insert(file.path().lexically_relative(folder).parent_path() / DescribeFile(file));
  }
  return fmt::to_string(fmt::join(lines, ""));
}

Packer::Errors Guarded(const std::function<void(Problems&)>& work) {
  Problems problems;
  problems.Guard("gemward-pack", [&] { work(problems); });
  return problems.lines();
}

}  // namespace

Path UserCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && Path(cache).is_absolute()) return Path(cache) / "gemward/pack";
  const char* home = std::getenv("HOME");
  return Path(home ? home : ".") / ".cache/gemward/pack";
}

Packer::Errors Packer::Pack(const Path& folder) const {
  return Guarded([&](Problems& problems) {
    const std::string inputs = DescribeInputs();
    // Runs before the work to compare, and after the writes to record. The inputs are described
    // once, at the start, so that an edit made during the run still differs from the stamp next
    // time.
    const auto stamp = [&] { return Digest(inputs + DescribeFolder(folder)); };
    if (ReadFile(folder / kStampName) == stamp()) return;

    Content content(settings_.content, Figures(settings_.figures), problems);
    Render(content.catalog().assets(), problems);
    // Rendering has joined its workers by now, so the lines can be read without the lock.
    if (!problems.lines().empty()) return;

    auto outputs = MakeOutputs(content);
    // The manifest goes last, so that a running server never lists a bundle that is not there yet.
    const auto manifest = outputs.extract(std::string(kManifestBundle));
    for (const auto& [name, bytes] : outputs) Write(folder / name, bytes);
    Write(folder / manifest.key(), manifest.mapped());
    // A failed write throws before this, so no stamp vouches for a half-written folder.
    Write(folder / kStampName, stamp());
  });
}

Packer::Errors Packer::DrawSprites(const std::vector<std::string>& prefixes, const Path& sheet) const {
  return Guarded([&](Problems& problems) {
    Content content(settings_.content, Figures(settings_.figures), problems);
    std::vector<Asset> sprites;
    for (const Asset& asset : content.catalog().assets()) {
      const auto starts = [&](const std::string& prefix) { return asset.id.starts_with(prefix); };
      if (asset.kind == AssetKind::Sprite && std::any_of(prefixes.begin(), prefixes.end(), starts))
        sprites.push_back(asset);
    }
    Render(sprites, problems);
    if (!problems.lines().empty()) return;
    if (sprites.empty()) throw std::runtime_error("no sprite's id starts like that");

    ContactSheet contacts;
    for (const Asset& sprite : sprites) {
      const JsonView size(sprite.description.at("size"));
      contacts.AddSprite(sprite.id, sprite.bytes, size.At(0).Double(), size.At(1).Double());
    }
    Write(sheet, contacts.ToPng());
  });
}

Packer::Errors Packer::ShowFigures(const std::vector<std::string>& words, const Path& sheet) const {
  return Guarded([&](Problems&) {
    const Figures figures(settings_.figures);
    ContactSheet contacts;
    for (const std::string& name : figures.Search(words)) {
      fmt::print("{}\n", name);
      contacts.AddFigure(name, figures.Shapes(name, name));
    }
    if (!sheet.empty()) Write(sheet, contacts.ToPng());
  });
}

// Fills in the bytes of the assets that have something to run. A cache file is named by the digest
// of the asset's inputs, so changed inputs lead to another file and old entries need no clearing.
void Packer::Render(std::vector<Asset>& assets, Problems& problems) const {
  const auto render = [&](Asset& asset) {
    if (!asset.rendering.run) return;
    const Path cached = settings_.cache / Digest(asset.rendering.inputs);
    asset.bytes = ReadFile(cached).value_or("");
    // An empty cache file counts as a miss.
    if (!asset.bytes.empty()) return;
    asset.bytes = asset.rendering.run();
    // A cache that cannot be written only makes the next run slower.
    static_cast<void>(WriteFile(cached, asset.bytes));
  };
  // Each increment hands an index to one worker, so no two touch the same asset. With 3 assets and
  // 2 jobs, the workers share out 0, 1 and 2, and stop on drawing 3 and 4.
  std::atomic<size_t> next = 0;
  // Declared after the counter and so destroyed before it. A jthread joins when destroyed, which
  // holds the method until the last asset is done.
  std::vector<std::jthread> workers;
  for (unsigned job = 0; job < settings_.jobs; ++job) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < assets.size(); i = next++)
        problems.Guard(assets[i].place, [&] { render(assets[i]); });
    });
  }
}

std::string Packer::DescribeInputs() const {
  // The running executable counts as an input, so a rebuilt packer packs again.
  return DescribeFolder(settings_.content) + DescribeFile(settings_.figures) + DescribeFile("/proc/self/exe");
}

}  // namespace gemward::packer
