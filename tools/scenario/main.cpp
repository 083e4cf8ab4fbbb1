// tavrenne-scenario: runs the whole application headless on the virtual clock,
// with the real SQLite store, from a script of one command a line (a file or
// standard input). The language is described in docs/scenarios.md.
#include "TestSupport.h"
#include "ToolFiles.h"
#include "scenario/ScenarioRunner.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App cli{"Runs Tavrenne headless from a scenario script"};
    std::string scriptPath;
    std::string scratchDir;
    bool listCommands = false;
    cli.add_option("--script", scriptPath, "the script (default: standard input)");
    CLI::Option* scratchOption =
        cli.add_option("--scratch", scratchDir,
                       "a folder for the run's data: absent, empty or made by an earlier run (then emptied)");
    cli.add_flag("--commands", listCommands, "lists the commands and exits");
    // The macro returns from main by itself on a parse error or a help request.
    CLI11_PARSE(cli, argc, argv);

    using namespace tav::scenario;
    // Listing comes before any folder is prepared, so it leaves an existing scratch folder
    // untouched.
    if (listCommands) {
        for (const auto& [name, info] : Registry::instance().commands())
            std::cout << info.usage << "\n    " << info.help << "\n";
        return 0;
    }

    // Declared outside the block that holds the Context, so the temporary folder's owner is
    // destroyed only after the Context has ended.
    std::unique_ptr<tav::test::TempDir> temp;
    std::filesystem::path scratch;
    // The count tells an option that was not given from one given with an empty value.
    if (scratchOption->count() == 0) {
        temp = std::make_unique<tav::test::TempDir>("tavrenne-scenario");
        scratch = temp->path();
    } else {
        if (const std::string error = tav::tools::prepareOwnFolder(scratchDir, "tavrenne-scenario");
            !error.empty()) {
            std::cerr << error << "\n";
            return 2;
        }
        // An absolute path keeps pointing at the same folder even if the working directory changes
        // during the run.
        scratch = std::filesystem::absolute(scratchDir);
    }

    std::ifstream file;
    // The scratch folder is already prepared here, so an unreadable script still leaves an earlier
    // run's folder emptied.
    if (!scriptPath.empty()) {
        file.open(scriptPath);
        if (!file) {
            std::cerr << "cannot read " << scriptPath << "\n";
            return 2;
        }
    }
    int code = 0;
    {
        // The inner block ends the Context, and with it the application, before the exit code is
        // returned.
        Context ctx(scratch, std::cout, std::cerr);
        ScenarioRunner runner(ctx);
        code = runner.run(scriptPath.empty() ? std::cin : file);
    }
    return code;
}
