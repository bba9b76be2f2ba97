// Reed-Solomon erasure coding over GF(2^8), all of its arithmetic done by ISA-L: the generator
// matrix of the recovery files, the coefficients that rebuild a data shard from any k shards, and
// the two kernels (a full encode, and the update by one source shard).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornadel {

// The (k + P) x k generator: rows 0 … k-1 give the data shards themselves (the identity), row
// k + p parity shard p with the coefficients 1 / ((k + p) XOR i) for data shard i (a Cauchy
// matrix; any k of its rows are independent).
class CauchyGenerator {
 public:
  CauchyGenerator(int data_shards, int parity_shards);

  int data_shards() const { return k_; }
  int parity_shards() const { return p_; }
  // The k coefficients of row `row` (a data shard, or k + a parity shard).
  const uint8_t* Row(int row) const { return matrix_.data() + static_cast<size_t>(row) * k_; }
  // The P x k coefficients of the parity rows.
  const uint8_t* ParityRows() const { return Row(k_); }

  // The k coefficients that give data shard `target` from the shards of `sources` (k distinct
  // rows, in the order their bytes will be given): row `target` of the inverse of their rows.
  std::vector<uint8_t> DecodeCoefficients(const std::vector<int>& sources, int target) const;

 private:
  int k_;
  int p_;
  std::vector<uint8_t> matrix_;
};

// The expanded multiplication tables of a rows x k coefficient matrix.
class CodingTables {
 public:
  CodingTables(int k, int rows, const uint8_t* coefficients);

  // outputs[j][0 … n-1] = sum over i of c[j][i] * sources[i][0 … n-1].
  void Encode(size_t n, uint8_t* const* sources, uint8_t* const* outputs) const;
  // outputs[j][0 … n-1] += c[j][source] * data[0 … n-1], for the sources given one at a time.
  void Update(size_t n, int source, const uint8_t* data, uint8_t* const* outputs) const;

 private:
  int k_;
  int rows_;
  mutable std::vector<uint8_t> tables_;  // ISA-L takes them without const
};

// ISA-L's field operations, for the checks that pin the documented format.
uint8_t GfMultiply(uint8_t a, uint8_t b);
uint8_t GfInverse(uint8_t a);

}  // namespace vornadel
