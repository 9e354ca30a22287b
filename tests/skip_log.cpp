// Each test that GoogleTest skips leaves its reason in a file of its own
// under VORLA_SKIP_LOG_DIR (the build's Testing/Skipped, emptied by ctest
// before a run), so that after the run tests/scripts/skip_summary.sh can say
// how many tests were skipped and why: ctest itself counts a skipped test
// as not failed and names it without its reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

class SkipLog : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const ::testing::TestResult* result = info.result();
        if (result == nullptr || !result->Skipped()) return;
        std::string reason;
        for (int i = 0; i < result->total_part_count() && reason.empty(); ++i) {
            const ::testing::TestPartResult& part = result->GetTestPartResult(i);
            if (part.skipped()) reason = part.message();
        }
        reason = reason.substr(0, reason.find('\n'));
        if (reason.empty()) reason = "(no reason given)";
        const std::string dir = VORLA_SKIP_LOG_DIR;
        ::mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0777);
        ::mkdir(dir.c_str(), 0777);
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        if (std::FILE* f = std::fopen((dir + "/" + name).c_str(), "w")) {
            std::fprintf(f, "%s\n", reason.c_str());
            std::fclose(f);
        }
    }
};

const bool kSkipLogRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipLog);
    return true;
}();

}  // namespace
