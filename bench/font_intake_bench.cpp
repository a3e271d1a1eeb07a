// The intake of font lists as the host sees it: a UTF-16 "qhxn.fonts.FontsInfoResponse" record routed
// through processMessage of the built library, whose log lines the host formats, beside one plain
// parse of the same UTF-16 payload. For each shape, first intakes into an empty store ("SigningOut"
// routed before each, outside the time) and updates of a kept store, where two versions of the list
// alternate (some fonts change status, some go and come back), so that rounds update as well as
// insert.
//
// Shapes: 10,000 and 50,000 fonts in families of ten, on the plain path and on the parser's path;
// 10,000 and 40,000 fonts in one family; font lists nested inside a font's properties, 10,000 and
// 40,000 deep (a font's localized names are those of the last matching locale entry in its properties,
// the deepest font's, so that every font of a nested list lands in one family).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench_run.h"
#include "font_lists.h"

namespace glyphdeck::bench {
namespace {

struct Shape {
    std::string name;
    int fonts;
    Families families;
    bool nested;
    Markup markup = Markup::Plain;
};

// What the benchmarks of one shape share: the records of its two payloads, alternating, and a panel
// for each kind of intake. Made on first use, so that a filtered run builds only what it runs, and held
// for one shape at a time, so that a whole run holds no more than its largest shape.
class ShapeRun {
  public:
    explicit ShapeRun(Shape shape) : shape(std::move(shape)) {}

    const Shape shape;

    // The records, built if need be; the other shape's are released.
    const std::vector<std::unique_ptr<host::WireMessage>>& records() {
        if (held() != this) {
            if (held() != nullptr)
                held()->release();
            held() = this;
        }
        if (records_.empty()) {
            for (int round = 0; round < 2; ++round) {
                std::u16string payload =
                    fontList(shape.fonts, shape.families, round, shape.nested, shape.markup);
                units_.push_back(payload.size());
                records_.push_back(
                    std::make_unique<host::WireMessage>(fontsInfoResponse(std::move(payload))));
            }
        }
        return records_;
    }

    // The payload of a record, for the plain parse.
    std::u16string_view payload(size_t round) { return {records()[round]->record()->payload, units_[round]}; }

    // A panel whose store has taken both lists in already.
    Panel& updating() {
        if (!updating_) {
            const auto& all = records();
            updating_ = std::make_unique<Panel>();
            for (const auto& record : all)
                updating_->route(*record);
        }
        return *updating_;
    }

    Panel& starting() {
        records();
        if (!starting_)
            starting_ = std::make_unique<Panel>();
        return *starting_;
    }

    static void releaseHeld() {
        if (held() != nullptr)
            held()->release();
        held() = nullptr;
    }

  private:
    static ShapeRun*& held() {
        static ShapeRun* shape = nullptr;
        return shape;
    }

    void release() {
        updating_.reset();
        starting_.reset();
        records_.clear();
        units_.clear();
    }

    std::vector<std::unique_ptr<host::WireMessage>> records_;
    std::vector<size_t> units_;
    std::unique_ptr<Panel> updating_;
    std::unique_ptr<Panel> starting_;
};

void plainParse(benchmark::State& state, const std::shared_ptr<ShapeRun>& run) {
    const std::u16string_view payloads[] = {run->payload(0), run->payload(1)};
    size_t round = 0;
    for (auto _ : state) {
        const std::u16string_view payload = payloads[round++ % 2];
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(
            payload.data(), payload.size() * sizeof(char16_t), pugi::parse_default, pugi::encoding_utf16_le);
        benchmark::DoNotOptimize(result.status);
    }
    state.counters["fonts"] = run->shape.fonts;
}

// Rounds after the first ones: the kept store is updated.
void intake(benchmark::State& state, const std::shared_ptr<ShapeRun>& run) {
    Panel& panel = run->updating();
    const auto& records = run->records();
    size_t round = 0;
    for (auto _ : state)
        panel.route(*records[round++ % records.size()]);
    state.counters["fonts"] = run->shape.fonts;
}

// Every font is new: the store is emptied before each round.
void firstIntake(benchmark::State& state, const std::shared_ptr<ShapeRun>& run) {
    Panel& panel = run->starting();
    const host::WireMessage& record = *run->records().front();
    for (auto _ : state) {
        state.PauseTiming();
        panel.signOut();
        state.ResumeTiming();
        panel.route(record);
    }
    state.counters["fonts"] = run->shape.fonts;
}

void registerShape(const Shape& shape, double intakeTarget) {
    const auto run = std::make_shared<ShapeRun>(shape);
    const std::string& name = shape.name;
    benchmark::RegisterBenchmark(("plain_parse/" + name).c_str(), plainParse, run)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("first_intake/" + name).c_str(), firstIntake, run)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("intake/" + name).c_str(), intake, run)->Unit(benchmark::kMillisecond);
    addRatio({"first intake / plain parse, " + name, "first_intake/" + name, "plain_parse/" + name, 1, 1,
              intakeTarget});
    addRatio({"intake / plain parse, " + name, "intake/" + name, "plain_parse/" + name, 1, 1, intakeTarget});
}

// Per font, the intake of the larger list against the smaller one, first intakes and updates.
void addPerFontRatios(const std::string& label, const Shape& larger, const Shape& smaller, double target) {
    for (const std::string kind : {"first_intake", "intake"}) {
        addRatio({"per font, " + (kind == "intake" ? kind : std::string("first intake")) + " of " + label,
                  kind + "/" + larger.name, kind + "/" + smaller.name, static_cast<double>(larger.fonts),
                  static_cast<double>(smaller.fonts), target});
    }
}

const bool registered = [] {
    // The worker of each loaded panel would only find no UI to update; it is kept asleep.
    setenv("GLYPHDECK_WORKER_PERIOD_MS", "3600000", 1);
    whenDone(&ShapeRun::releaseHeld);
    const Shape tens{"10000_in_families_of_10", 10000, Families::OfTen, false};
    const Shape manyTens{"50000_in_families_of_10", 50000, Families::OfTen, false};
    const Shape parsedTens{"10000_in_families_of_10_parsed", 10000, Families::OfTen, false,
                           Markup::WithAttribute};
    const Shape manyParsedTens{"50000_in_families_of_10_parsed", 50000, Families::OfTen, false,
                               Markup::WithAttribute};
    const Shape one{"10000_in_one_family", 10000, Families::One, false};
    const Shape largeOne{"40000_in_one_family", 40000, Families::One, false};
    const Shape nested{"10000_nested", 10000, Families::OfTen, true};
    const Shape deepNested{"40000_nested", 40000, Families::OfTen, true};
    // The intake against one plain parse of its payload: at most that on the plain path, at most
    // twice that on the parser's.
    registerShape(tens, 1.0);
    registerShape(manyTens, 1.0);
    registerShape(parsedTens, 2.0);
    registerShape(manyParsedTens, 2.0);
    registerShape(one, 0);
    registerShape(largeOne, 0);
    registerShape(nested, 0);
    registerShape(deepNested, 0);
    addPerFontRatios("50000 / 10000 in families of 10", manyTens, tens, 1.15);
    // The parse alone, for what the machine's memory does to the larger list.
    addRatio({"per font, plain parse of 50000 / of 10000", "plain_parse/" + manyTens.name,
              "plain_parse/" + tens.name, 50000, 10000});
    addRatio({"intake, 10000 in one family / in families of 10", "intake/" + one.name, "intake/" + tens.name,
              1, 1, 1.5});
    // Linear in the size of one family and in the depth of nesting, first intakes included.
    addPerFontRatios("40000 / 10000 in one family", largeOne, one, 1.3);
    addPerFontRatios("40000 nested / 10000 nested", deepNested, nested, 1.3);
    return true;
}();

}  // namespace
}  // namespace glyphdeck::bench
