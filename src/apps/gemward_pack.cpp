/*
 * Command line of the packer: main fills one Settings value from the options, builds a Packer from
 * it and runs a single job, which is packing unless a subcommand asks for a listing or a drawing.
 * The job hands back its errors as a list, so that one run can tell several, and a list that is
 * not empty makes the exit code a failure.
 */
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <thread>

#include "base/version.h"
#include "packer/packer.h"

using gemward::Path;
using gemward::packer::Packer;

// A fault of the machine, such as a folder that cannot be written, is told on one line.
int main(int argc, char** argv) try {
  // hardware_concurrency may return 0 when the count is not known, and at least one rendering must
  // run.
  Packer::Settings settings{.jobs = std::max(1u, std::thread::hardware_concurrency())};
  Path out = gemward::ProgramFolder() / "bundles";
  Path sheet;
  std::vector<std::string> words;

  CLI::App app("Packs Gemward's content into bundles. Run it from the top of the source tree.",
               "gemward-pack");
  app.set_version_flag("--version", std::string(gemward::Version()));
  app.failure_message(
      [](const CLI::App*, const CLI::Error& error) { return fmt::format("{}\n", error.what()); });
  app.add_option("--content", settings.content, "The content folder");
  app.add_option("--figures", settings.figures, "The figure library's icons.json");
  app.add_option("--cache", settings.cache, "Where rendered art and sound are kept");
  // Read by the packing job alone; the subcommands write to `sheet` instead.
  app.add_option("--out", out, "Where the bundles go");
  app.add_option("--jobs", settings.jobs, "How many renderings run at once")
      ->envname("JOBS")
      ->check(CLI::Range(1, 256));

  CLI::App* figures = app.add_subcommand("figures", "List the figures whose names hold any of the words");
  figures->add_option("words", words)->required();
  figures->add_option("--sheet", sheet, "Also draw them into this PNG file");

  CLI::App* sprites =
      app.add_subcommand("sheet", "Draw the sprites whose ids start with any of the prefixes");
  sprites->add_option("file", sheet, "The PNG file to write")->required();
  sprites->add_option("prefixes", words)->required();
  CLI11_PARSE(app, argc, argv);

  // Built only after parsing, since the options write into `settings` until then.
  const Packer packer(settings);
  const Packer::Errors errors = *figures   ? packer.ShowFigures(words, sheet)
                                : *sprites ? packer.DrawSprites(words, sheet)
                                           : packer.Pack(out);
  for (const std::string& error : errors) fmt::print(stderr, "{}\n", error);
  return errors.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& error) {
  std::fprintf(stderr, "gemward-pack: %s\n", error.what());
  return EXIT_FAILURE;
}
