// The physical floor of a documentation run: read every input file whole,
// then create every output file and write as many bytes into it as the real
// run wrote, and nothing else.
//
//   corvane_io_floor MANIFEST OUTPUT_DIR
//
// MANIFEST has one entry a line: "R <path>" for a file to read, and
// "W <size> <relative path>" for a file to write below OUTPUT_DIR (created
// when missing, with any directories the paths name). The bytes written are
// taken from the bytes read, over and over when there are more to write: the
// cost of a write does not depend on what the bytes are, and taking them from
// memory already filled keeps the floor free of any work but the I/O.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool ReadAppend(const char* path, std::string& into) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) into.reserve(into.size() + static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    into.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void MakeDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0777);
  mkdir(path.c_str(), 0777);
}

struct Output {
  std::size_t size;
  std::string path;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: corvane_io_floor MANIFEST OUTPUT_DIR\n");
    return 2;
  }
  std::string manifest;
  if (!ReadAppend(argv[1], manifest)) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string out_dir = argv[2];

  // All inputs are read before anything is written, as a generator that
  // needs every unit before the first page would.
  std::string bytes;
  std::vector<Output> outputs;
  std::size_t start = 0;
  while (start < manifest.size()) {
    std::size_t end = manifest.find('\n', start);
    if (end == std::string::npos) end = manifest.size();
    std::string line = manifest.substr(start, end - start);
    start = end + 1;
    if (line.size() < 3) continue;
    if (line[0] == 'R') {
      if (!ReadAppend(line.c_str() + 2, bytes)) {
        std::perror(line.c_str() + 2);
        return 1;
      }
    } else if (line[0] == 'W') {
      char* rest = nullptr;
      const unsigned long long size = std::strtoull(line.c_str() + 2, &rest, 10);
      if (rest == nullptr || *rest != ' ') continue;
      outputs.push_back({static_cast<std::size_t>(size), std::string(rest + 1)});
    }
  }
  if (bytes.empty()) bytes.assign(4096, ' ');

  MakeDirectories(out_dir);
  std::size_t position = 0;
  for (const Output& output : outputs) {
    const std::string path = out_dir + "/" + output.path;
    if (const std::size_t slash = output.path.rfind('/'); slash != std::string::npos)
      MakeDirectories(out_dir + "/" + output.path.substr(0, slash));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      std::perror(path.c_str());
      return 1;
    }
    // One write a file, as the real run does, unless a file is larger than
    // all the input together.
    if (position + output.size > bytes.size()) position = 0;
    std::size_t left = output.size;
    while (left > 0) {
      if (position == bytes.size()) position = 0;
      const std::size_t piece = std::min(left, bytes.size() - position);
      if (!WriteAll(fd, bytes.data() + position, piece)) {
        std::perror(path.c_str());
        return 1;
      }
      position += piece;
      left -= piece;
    }
    if (close(fd) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
