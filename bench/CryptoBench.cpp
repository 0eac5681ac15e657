// AES-256-ECB + Base64 throughput on a save-sized text, in bytes per second of plain text,
// to be set beside `openssl speed -evp aes-256-ecb`.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/Crypto.h"

namespace {

const std::string BenchKey = "0123456789abcdef0123456789abcdef";

// 64 KiB of JSON-like text with Chinese in it, like a large player record.
const std::string& SaveText() {
    static const std::string text = [] {
        std::string s;
        const std::string row =
            "{\"Time\":\"2026-01-01\",\"Rmb\":0.3,\"RedPocketType\":3,\"备注\":\"红包\"},";
        while (s.size() < 64 * 1024) {
            s += row;
        }
        s.resize(64 * 1024);
        return s;
    }();
    return text;
}

void BM_AesEcbEncrypt(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        auto cipher = quox::crypto::AesEcbEncrypt(BenchKey, text);
        benchmark::DoNotOptimize(cipher);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AesEcbEncrypt);

void BM_AesEcbEncryptBase64(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        std::string encoded =
            quox::crypto::Base64Encode(*quox::crypto::AesEcbEncrypt(BenchKey, text));
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_AesEcbEncryptBase64);

void BM_Base64AesEcbDecrypt(benchmark::State& state) {
    const std::string& text = SaveText();
    const std::string encoded =
        quox::crypto::Base64Encode(*quox::crypto::AesEcbEncrypt(BenchKey, text));
    for (auto _ : state) {
        auto plain = quox::crypto::AesEcbDecrypt(BenchKey, *quox::crypto::Base64Decode(encoded));
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64AesEcbDecrypt);

void BM_Base64Encode(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        std::string encoded = quox::crypto::Base64Encode(text);
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state) {
    const std::string encoded = quox::crypto::Base64Encode(SaveText());
    for (auto _ : state) {
        auto plain = quox::crypto::Base64Decode(encoded);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(SaveText().size()));
}
BENCHMARK(BM_Base64Decode);

void BM_Md5Hex(benchmark::State& state) {
    const std::string& text = SaveText();
    for (auto _ : state) {
        std::string digest = quox::crypto::Md5Hex(text);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Md5Hex);

}  // namespace
