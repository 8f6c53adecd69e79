// Resampling an 8000 x 8000 24-bit image to a quarter of its width and height
// (nearest neighbour), beside GDAL's gdal_translate -outsize 25% 25% of the same BMP
// file in the same run, where GDAL's tools are installed.
//
// ReadResampleWrite times what gdal_translate does: read the file, resample, write
// the result as a BMP. Its counter ratio_vs_gdal is its time / gdal_translate's time
// in the same iteration (below 1: faster than GDAL). Without gdal_translate the
// baseline is a plain read of the file's bytes (ratio_vs_read). Resample times the
// resampling of the bitmap in memory alone, against a plain copy of its pixels
// (ratio_vs_copy).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cairnimage/image.h"
#include "platform/fellbase/transformation.h"
#include "platform/owl/dib.h"
#include "tarn/raster/imagefile.h"
#include "tarn/raster/raster.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 8000;

fs::path Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / "tarn_bench_raster";
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

std::unique_ptr<owl::TDib> Pattern() {
    auto dib = std::make_unique<owl::TDib>(kSide, kSide, owl::TDib::ColorsTrue);
    for (int y = 0; y < kSide; ++y) {
        std::uint8_t* row = dib->Row(y);
        for (std::size_t i = 0; i < static_cast<std::size_t>(kSide) * 3; ++i)
            row[i] = static_cast<std::uint8_t>((i * 7) ^ static_cast<std::size_t>(y * 13));
    }
    return dib;
}

const fs::path& Source() {
    static const fs::path path = [] {
        fs::path p = Folder() / "source.bmp";
        std::ofstream out(p, std::ios::binary);
        Pattern()->WriteBmp(out);
        return p;
    }();
    return path;
}

double SecondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool HaveGdal() {
    static const bool have = std::system("command -v gdal_translate >/dev/null 2>&1") == 0;
    return have;
}

void ReadResampleWrite(benchmark::State& state) {
    const fs::path source = Source();
    const fs::path target = Folder() / "quarter.bmp";
    const fs::path gdalTarget = Folder() / "quarter_gdal.bmp";
    double mine = 0, baseline = 0;
    for (auto _ : state) {
        mine += SecondsOf([&] {
            cairn::Image::ConvertSettings settings;
            std::unique_ptr<RmRaster> raster = ReadRaster(source.string(), settings, 0, nullptr);
            raster->SetArea(tool::Box(0, 0, kSide, kSide));
            cairn::AffineTransformation quarter(0, 0, 0.25, 0, 0, 0.25);
            if (!raster->TransformImage(&quarter, nullptr) || raster->Width() != kSide / 4)
                state.SkipWithError("resampling failed");
            std::ofstream out(target, std::ios::binary);
            raster->GetDib()->WriteBmp(out);
        });
        if (HaveGdal()) {
            const std::string command = "gdal_translate -q -of BMP -outsize 25% 25% " +
                                        source.string() + " " + gdalTarget.string();
            baseline += SecondsOf([&] {
                if (std::system(command.c_str()) != 0)
                    state.SkipWithError("gdal_translate failed");
            });
        } else {
            baseline += SecondsOf([&] {
                std::ifstream in(source, std::ios::binary);
                std::vector<char> bytes(fs::file_size(source));
                in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                benchmark::DoNotOptimize(bytes.data());
            });
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tarn_s"] = mine / n;
    state.counters[HaveGdal() ? "gdal_s" : "read_s"] = baseline / n;
    state.counters[HaveGdal() ? "ratio_vs_gdal" : "ratio_vs_read"] = mine / baseline;
}

void Resample(benchmark::State& state) {
    auto dib = Pattern();
    double mine = 0, baseline = 0;
    for (auto _ : state) {
        auto raster = RmRaster::Create(std::make_unique<owl::TDib>(*dib));
        raster->SetArea(tool::Box(0, 0, kSide, kSide));
        cairn::AffineTransformation quarter(0, 0, 0.25, 0, 0, 0.25);
        mine += SecondsOf([&] { raster->TransformImage(&quarter, nullptr); });
        std::vector<std::uint8_t> copy(dib->SizeImage());
        baseline += SecondsOf([&] {
            std::memcpy(copy.data(), dib->GetBits(), copy.size());
            benchmark::DoNotOptimize(copy.data());
        });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tarn_s"] = mine / n;
    state.counters["copy_s"] = baseline / n;
    state.counters["ratio_vs_copy"] = mine / baseline;
}

} // namespace

BENCHMARK(ReadResampleWrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Resample)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
