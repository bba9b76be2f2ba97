// The least a program can do to move the bytes of a split or a restore: the payloads copied
// inside the kernel (copy_file_range, as `cat` does) to where the pieces hold them, behind a
// header of the given length, with nothing read, checked or logged. bench/split_restore.sh times
// it beside `cat`: what the layout of the pieces costs on the machine, below which no split or
// restore can go.
//
//   bare_layout_copy split SOURCE PIECE_BYTES HEADER_BYTES OUT_FOLDER
//       writes OUT_FOLDER/bare.NNN
//   bare_layout_copy join HEADER_BYTES OUTPUT PIECE...
//       the payloads one after another
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int OpenOrDie(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return fd;
}

off_t SizeOf(int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  return st.st_size;
}

// Copies count bytes of in from in_at to out at out_at.
void Copy(int in, loff_t in_at, int out, loff_t out_at, off_t count) {
  const loff_t end = in_at + count;
  while (in_at < end) {
    const ssize_t n = ::copy_file_range(
        in, &in_at, out, &out_at, static_cast<size_t>(std::min<loff_t>(8 << 20, end - in_at)), 0);
    if (n <= 0) {
      std::perror("copy_file_range");
      std::exit(1);
    }
  }
}

void Split(const std::string& source, off_t piece, off_t header, const std::string& folder) {
  const int in = OpenOrDie(source, O_RDONLY);
  const off_t size = SizeOf(in);
  const std::vector<char> zeros(static_cast<size_t>(header), '\0');
  for (off_t at = 0, number = 0; at < size; at += piece, ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "/bare.%03lld", static_cast<long long>(number));
    const int out = OpenOrDie(folder + name, O_WRONLY | O_CREAT | O_TRUNC);
    if (::write(out, zeros.data(), zeros.size()) != header) std::exit(1);
    Copy(in, at, out, header, std::min(piece, size - at));
    ::close(out);
  }
  ::close(in);
}

void Join(off_t header, const std::string& output, const std::vector<std::string>& pieces) {
  const int out = OpenOrDie(output, O_WRONLY | O_CREAT | O_TRUNC);
  loff_t at = 0;
  for (const std::string& piece : pieces) {
    const int in = OpenOrDie(piece, O_RDONLY);
    const off_t count = SizeOf(in) - header;
    Copy(in, header, out, at, count);
    at += count;
    ::close(in);
  }
  ::close(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "split" && argc == 6) {
    Split(argv[2], std::atoll(argv[3]), std::atoll(argv[4]), argv[5]);
  } else if (mode == "join" && argc >= 5) {
    Join(std::atoll(argv[2]), argv[3], std::vector<std::string>(argv + 4, argv + argc));
  } else {
    std::fprintf(stderr,
                 "usage: %s split SOURCE PIECE_BYTES HEADER_BYTES OUT_FOLDER\n"
                 "       %s join HEADER_BYTES OUTPUT PIECE...\n",
                 argv[0], argv[0]);
    return 2;
  }
  return 0;
}
