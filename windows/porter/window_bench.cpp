// The tree converter's window while it converts one large form: how long the
// window goes without processing its events, and what the throttled yield hook
// costs against a hook that does nothing.
//
//   window_bench [LINES] [RUNS]      (defaults 200000 and 7)
//
// Each run writes the form afresh under a temporary tree and presses Convertir
// (ConvertirClick); the run ends once the events it left are processed (a
// deaf hook leaves its paints for then). A 1 ms timer stamps every pass of the
// event loop; the largest gap between two stamps during the run (the run's
// start and end included) is the longest the window stayed deaf. The runs alternate between
// the real window and one whose yield hook does nothing, and the medians of
// their times are compared; a third window, whose throttled hook is asked on
// every line, shows what the hook's stride saves. Prints one "name value" pair
// a line.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>

#include "testing/delphi_gen.h"
#include "windows/porter/F_Porter_tree.h"
#include "formstate/user_ini.h"
#include "windows/widgets/directory_edit.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Processor time of this thread, where the whole run happens: on a machine
// shared with other work it varies far less than the elapsed time.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The same window with a yield hook that lets nothing through.
class DeafWindow : public TForm1 {
public:
    using TForm1::TForm1;
    void processMessages() override {}
};

// The same window with a throttled hook that reads the clock on every line,
// as it did before it had a stride.
class EveryLineClockWindow : public TForm1 {
public:
    using TForm1::TForm1;
    void processMessages() override { yield_(); }

private:
    ThrottledYield yield_{std::chrono::milliseconds(20), {}, {}, 1};
};

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    double longestGap = 0;  // seconds without an event-loop pass
    int passes = 0;
};

Run convertOnce(TForm1& window, QApplication& app) {
    std::vector<Clock::time_point> stamps;
    stamps.reserve(100'000);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { stamps.push_back(Clock::now()); });
    Clock::time_point start, end;
    double cpuStart = 0, cpuEnd = 0;
    QTimer::singleShot(0, &window, [&] {
        ticker.start();
        start = Clock::now();
        cpuStart = threadSeconds();
        window.ConvertirClick(window.Convertir);
        // The run is over for the user once the window shows it: the paints
        // and log updates a deaf hook left pending are done here, inside the
        // measured time, as the throttled hook did them during the run.
        app.processEvents();
        cpuEnd = threadSeconds();
        end = Clock::now();
        ticker.stop();
        app.quit();
    });
    app.exec();
    Run run;
    run.seconds = seconds(end - start);
    run.cpuSeconds = cpuEnd - cpuStart;
    Clock::time_point previous = start;
    for (const auto& s : stamps) {
        if (s < start || s > end) continue;
        run.longestGap = std::max(run.longestGap, seconds(s - previous));
        if (std::getenv("WINDOW_BENCH_TRACE") != nullptr) {
            std::cerr << "pass at " << seconds(s - start) * 1000 << " ms, gap " << seconds(s - previous) * 1000 << " ms\n";
        }
        previous = s;
        ++run.passes;
    }
    run.longestGap = std::max(run.longestGap, seconds(end - previous));
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200'000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The windows keep their state in the user's INI file: a temporary one.
    QTemporaryDir home;
    const auto iniFiles = std::make_shared<porter::UserIni>(
        porter::IniPaths{(home.path() + "/bin/porter-tree").toStdString(), (home.path() + "/home").toStdString(),
                         (home.path() + "/config").toStdString(), (home.path() + "/etc").toStdString()});
    QDir().mkpath(home.path() + "/config");
    const QString top = home.path() + "/top";
    QDir().mkpath(top);
    const std::string form = porter::testing::makeFormByLines(1, lines);
    const std::string path = (top + "/Form1.dfm").toStdString();

    std::vector<double> throttled, deaf, everyLine, throttledCpu, deafCpu, everyLineCpu, gaps, everyLineGaps;
    int passes = 0;
    for (int r = 0; r < 3 * runs; ++r) {
        std::ofstream(path, std::ios::binary) << form;
        const int kind = r % 3;  // the real window, the deaf one, the clock on every line
        const bool real = kind == 0;
        std::unique_ptr<TForm1> window;
        if (kind == 0) window = std::make_unique<TForm1>(iniFiles);
        if (kind == 1) window = std::make_unique<DeafWindow>(iniFiles);
        if (kind == 2) window = std::make_unique<EveryLineClockWindow>(iniFiles);
        window->show();
        window->DirectoryEdit->setDirectory(top);
        // The window's first paint and the file list are done before the run,
        // for every kind of window alike.
        for (int i = 0; i < 5; ++i) app.processEvents();
        const Run run = convertOnce(*window, app);
        if (real) {
            throttled.push_back(run.seconds);
            throttledCpu.push_back(run.cpuSeconds);
            gaps.push_back(run.longestGap);
            passes = run.passes;
        } else if (kind == 1) {
            deaf.push_back(run.seconds);
            deafCpu.push_back(run.cpuSeconds);
        } else {
            everyLine.push_back(run.seconds);
            everyLineCpu.push_back(run.cpuSeconds);
            everyLineGaps.push_back(run.longestGap);
        }
    }
    std::cout << "lines " << std::count(form.begin(), form.end(), '\n') << '\n'
              << "longest_gap_ms " << *std::max_element(gaps.begin(), gaps.end()) * 1000 << '\n'
              << "median_longest_gap_ms " << median(gaps) * 1000 << '\n'
              << "event_passes_last_run " << passes << '\n'
              << "throttled_s " << median(throttled) << '\n'
              << "no_yield_s " << median(deaf) << '\n'
              << "yield_cost_ratio " << median(throttled) / median(deaf) << '\n'
              << "throttled_cpu_s " << median(throttledCpu) << '\n'
              << "no_yield_cpu_s " << median(deafCpu) << '\n'
              << "yield_cost_cpu_ratio " << median(throttledCpu) / median(deafCpu) << '\n'
              << "every_line_clock_longest_gap_ms " << *std::max_element(everyLineGaps.begin(), everyLineGaps.end()) * 1000 << '\n'
              << "every_line_clock_s " << median(everyLine) << '\n'
              << "every_line_clock_cpu_s " << median(everyLineCpu) << '\n'
              << "every_line_clock_cost_ratio " << median(everyLine) / median(deaf) << '\n'
              << "every_line_clock_cost_cpu_ratio " << median(everyLineCpu) / median(deafCpu) << '\n';
    return 0;
}
