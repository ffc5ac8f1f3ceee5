// mzwrap: turns a tiny-model program linked at offset 100h (an ELF32 file) into an MZ
// executable. The header makes DOS start it like a .COM file (CS = SS = PSP) and claims
// the memory the program needs beyond its image: at least its uninitialised data and
// stack (up to the symbol __stack_top), at most those and its heap (up to __heap_end).
// Nothing more, so that programs it starts get the rest of conventional memory; with
// less free memory than the most, the program still starts with a smaller heap.

#include <elf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kOrigin = 0x100;     // the PSP fills offsets 0 to FFh
constexpr uint32_t kHeaderBytes = 32;   // two paragraphs, no relocations
constexpr uint16_t kPspRelative = 0xFFF0;  // load segment - 10h: wraps to the PSP

struct Elf {
  std::vector<uint8_t> bytes;

  template <class T>
  const T* At(size_t offset) const {
    if (offset + sizeof(T) > bytes.size()) return nullptr;
    return reinterpret_cast<const T*>(bytes.data() + offset);
  }
  const Elf32_Ehdr* Header() const { return At<Elf32_Ehdr>(0); }
  const Elf32_Shdr* Section(unsigned i) const {
    const Elf32_Ehdr* h = Header();
    return At<Elf32_Shdr>(h->e_shoff + i * static_cast<size_t>(h->e_shentsize));
  }
};

bool Load(const char* path, Elf& elf, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + std::string(path);
    return false;
  }
  elf.bytes.assign(std::istreambuf_iterator<char>(in), {});
  const Elf32_Ehdr* h = elf.Header();
  if (!h || std::memcmp(h->e_ident, ELFMAG, SELFMAG) != 0 || h->e_ident[EI_CLASS] != ELFCLASS32 ||
      h->e_machine != EM_386) {
    error = std::string(path) + " is not an ELF32 i386 file";
    return false;
  }
  for (unsigned i = 0; i < h->e_shnum; ++i)
    if (!elf.Section(i)) {
      error = std::string(path) + ": damaged section table";
      return false;
    }
  return true;
}

bool FindSymbol(const Elf& elf, const char* name, uint32_t& value) {
  const Elf32_Ehdr* h = elf.Header();
  for (unsigned i = 0; i < h->e_shnum; ++i) {
    const Elf32_Shdr* s = elf.Section(i);
    if (s->sh_type != SHT_SYMTAB || s->sh_link >= h->e_shnum) continue;
    const Elf32_Shdr* strtab = elf.Section(s->sh_link);
    for (uint32_t off = 0; off + sizeof(Elf32_Sym) <= s->sh_size; off += sizeof(Elf32_Sym)) {
      const Elf32_Sym* sym = elf.At<Elf32_Sym>(s->sh_offset + off);
      if (!sym || sym->st_name >= strtab->sh_size) continue;
      const char* symName = reinterpret_cast<const char*>(elf.bytes.data() + strtab->sh_offset + sym->st_name);
      if (std::strcmp(symName, name) == 0) {
        value = sym->st_value;
        return true;
      }
    }
  }
  return false;
}

// Paragraphs beyond the image up to the address end (offsets from 100h: the PSP is not
// part of the load image).
uint32_t ExtraParagraphs(uint32_t imageParas, uint32_t end) {
  uint32_t paras = (end - kOrigin + 15) / 16;
  return paras > imageParas ? paras - imageParas : 0;
}

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mzwrap PROGRAM.elf OUT.EXE\n");
    return 2;
  }
  Elf elf;
  std::string error;
  if (!Load(argv[1], elf, error)) {
    std::fprintf(stderr, "mzwrap: %s\n", error.c_str());
    return 1;
  }
  uint32_t entry, imageEnd, stackTop, heapEnd;
  if (!FindSymbol(elf, "_start", entry) || !FindSymbol(elf, "__image_end", imageEnd) ||
      !FindSymbol(elf, "__stack_top", stackTop) || !FindSymbol(elf, "__heap_end", heapEnd)) {
    std::fprintf(stderr, "mzwrap: %s lacks _start, __image_end, __stack_top or __heap_end\n",
                 argv[1]);
    return 1;
  }
  if (imageEnd < kOrigin || stackTop < imageEnd || heapEnd < stackTop || heapEnd > 0xFFF0) {
    std::fprintf(stderr, "mzwrap: %s does not fit one segment from offset 100h\n", argv[1]);
    return 1;
  }

  // The image: every allocated section with contents, placed by its address.
  std::vector<uint8_t> image(imageEnd - kOrigin, 0);
  const Elf32_Ehdr* h = elf.Header();
  for (unsigned i = 0; i < h->e_shnum; ++i) {
    const Elf32_Shdr* s = elf.Section(i);
    if (!(s->sh_flags & SHF_ALLOC) || s->sh_type == SHT_NOBITS || s->sh_size == 0) continue;
    if (s->sh_addr < kOrigin || s->sh_addr + s->sh_size > imageEnd ||
        s->sh_offset + s->sh_size > elf.bytes.size()) {
      std::fprintf(stderr, "mzwrap: section %u lies outside the image\n", i);
      return 1;
    }
    std::memcpy(image.data() + (s->sh_addr - kOrigin), elf.bytes.data() + s->sh_offset, s->sh_size);
  }

  uint32_t imageParas = (static_cast<uint32_t>(image.size()) + 15) / 16;
  uint32_t minParas = ExtraParagraphs(imageParas, stackTop);
  uint32_t maxParas = ExtraParagraphs(imageParas, heapEnd);
  uint32_t fileSize = kHeaderBytes + static_cast<uint32_t>(image.size());

  std::vector<uint8_t> out(kHeaderBytes, 0);
  out[0] = 'M';
  out[1] = 'Z';
  PutWord(out, 0x02, fileSize % 512);
  PutWord(out, 0x04, (fileSize + 511) / 512);
  PutWord(out, 0x06, 0);                  // no relocations
  PutWord(out, 0x08, kHeaderBytes / 16);  // header paragraphs
  PutWord(out, 0x0A, minParas);           // minalloc: up to the stack's top
  PutWord(out, 0x0C, maxParas);           // maxalloc: the whole budget, heap included
  PutWord(out, 0x0E, kPspRelative);       // SS = PSP
  PutWord(out, 0x10, stackTop & 0xFFFE);
  PutWord(out, 0x14, entry);
  PutWord(out, 0x16, kPspRelative);       // CS = PSP
  PutWord(out, 0x18, 0x1C);               // relocation table offset (empty)
  out.insert(out.end(), image.begin(), image.end());

  std::ofstream o(argv[2], std::ios::binary);
  o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!o) {
    std::fprintf(stderr, "mzwrap: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %u bytes on disk, image %u bytes, claims %u to %u bytes of memory with its PSP\n",
              argv[2], fileSize, static_cast<unsigned>(image.size()),
              (imageParas + minParas) * 16 + 256, (imageParas + maxParas) * 16 + 256);
  return 0;
}
