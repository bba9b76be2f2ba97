/*
 * Wraps ISA-L's erasure-code calls. CauchyGenerator builds the generator matrix once and derives
 * decode coefficients by inverting the rows of the chosen sources. CodingTables expands a
 * coefficient matrix into ISA-L's tables once; Encode and Update then run the kernels over buffers
 * in parts of at most 1 GiB.
 */
#include "engines/recovery/reed_solomon.h"

#include <isa-l/erasure_code.h>

#include <algorithm>
#include <stdexcept>

namespace vornadel {
namespace {

constexpr int kMaxShards = 255;

// ISA-L counts bytes in an int: larger blocks go in parts.
constexpr size_t kMaxKernelBytes = size_t{1} << 30;

}  // namespace

CauchyGenerator::CauchyGenerator(int data_shards, int parity_shards)
    : k_(data_shards), p_(parity_shards) {
  // k must be at least 1; P may be 0, leaving only the identity rows.
  if (k_ < 1 || p_ < 0 || k_ + p_ > kMaxShards) {
    throw std::invalid_argument("Reed-Solomon shard counts out of range");
  }
  matrix_.resize(static_cast<size_t>(k_ + p_) * k_);
  gf_gen_cauchy1_matrix(matrix_.data(), k_ + p_, k_);
}

std::vector<uint8_t> CauchyGenerator::DecodeCoefficients(const std::vector<int>& sources,
                                                         int target) const {
  if (static_cast<int>(sources.size()) != k_ || target < 0 || target >= k_) {
    throw std::invalid_argument("decode needs k sources and a data shard");
  }
  std::vector<uint8_t> rows(static_cast<size_t>(k_) * k_);
  for (int t = 0; t < k_; ++t) {
    const int row = sources[static_cast<size_t>(t)];
    if (row < 0 || row >= k_ + p_) throw std::invalid_argument("decode source out of range");
    // Row t of the system is the generator row of the t-th source, so the inverse's columns follow
    // the order in which the sources' bytes are given.
    std::copy(Row(row), Row(row) + k_, rows.begin() + static_cast<ptrdiff_t>(t) * k_);
  }
  std::vector<uint8_t> inverse(rows.size());
  // A nonzero result means the rows are singular, e.g. when the same source row appears twice.
  if (gf_invert_matrix(rows.data(), inverse.data(), k_) != 0) {
    throw std::invalid_argument("decode sources are not independent");
  }
  // Data shard target = sum over t of inverse[target][t] * source t.
  const auto first = inverse.begin() + static_cast<ptrdiff_t>(target) * k_;
  return std::vector<uint8_t>(first, first + k_);
}

CodingTables::CodingTables(int k, int rows, const uint8_t* coefficients)
    : k_(k), rows_(rows), tables_(static_cast<size_t>(32) * k * rows) {
  // ec_init_tables takes a non-const pointer, so the caller's coefficients are copied first.
  std::vector<uint8_t> copy(coefficients, coefficients + static_cast<size_t>(k) * rows);
  ec_init_tables(k_, rows_, copy.data(), tables_.data());
}

void CodingTables::Encode(size_t n, uint8_t* const* sources, uint8_t* const* outputs) const {
  // Copies of the pointers are advanced part by part, leaving the caller's arrays untouched; e.g.
  // n of 3 GiB runs three 1 GiB parts.
  std::vector<uint8_t*> in(sources, sources + k_);
  std::vector<uint8_t*> out(outputs, outputs + rows_);
  for (size_t done = 0; done < n;) {
    const size_t part = std::min(n - done, kMaxKernelBytes);
    ec_encode_data(static_cast<int>(part), k_, rows_, tables_.data(), in.data(), out.data());
    for (auto& p : in) p += part;
    for (auto& p : out) p += part;
    done += part;
  }
}

void CodingTables::Update(size_t n, int source, const uint8_t* data,
                          uint8_t* const* outputs) const {
  std::vector<uint8_t*> out(outputs, outputs + rows_);
  auto* in = const_cast<uint8_t*>(data);  // ISA-L only reads it
  for (size_t done = 0; done < n;) {
    const size_t part = std::min(n - done, kMaxKernelBytes);
    // Adds only source's share to outputs, so each source must be given once for the outputs to
    // match a full Encode.
    ec_encode_data_update(static_cast<int>(part), k_, rows_, source, tables_.data(), in,
                          out.data());
    in += part;
    for (auto& p : out) p += part;
    done += part;
  }
}

uint8_t GfMultiply(uint8_t a, uint8_t b) {
  return gf_mul(a, b);
}

uint8_t GfInverse(uint8_t a) {
  return gf_inv(a);
}

}  // namespace vornadel
