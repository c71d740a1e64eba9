// The JPEG loader over libjpeg's 6b interface.
//
// libjpeg reports a fatal error by calling error_exit, which must not return;
// ours longjmps back into the loader. A longjmp skips destructors and leaves
// changed non-volatile locals of the frame indeterminate, so every call that
// can reach error_exit runs inside the plain functions below, which hold
// no object with a destructor and keep all their state in a TJpegSession
// that lives in the caller. The C++ side (strings, the pixmap) is done
// between and after them.
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including them
#include <cstring>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/loader.h"

namespace {

// libjpeg takes its fast Huffman path only while a whole block's worth of
// bytes per component of the unit is waiting (512 each, so 3072 for a
// colour picture); a small buffer leaves it on the slow path for much of
// every refill. A large buffer (the session lives on the heap) keeps it fast.
constexpr std::size_t kJpegChunkSize = 64 * 1024;
// A progressive file may hold many scans, each a full pass over the
// coefficients; a real encoder writes about ten. Thousands of tiny scans are a
// way to keep a decoder busy for minutes, so they are refused.
constexpr int kMaxJpegScans = 1000;
// What the loader says of such a file: a literal, copied into the errors
// just before a longjmp, which would skip a string's destructor.
constexpr char kTooManyScansText[] = "picture has more than 1000 scans";
constexpr bool TooManyScansTextNamesTheLimit() {
  int number = 0;
  for (const char* c = kTooManyScansText; *c != '\0'; ++c) {
    if (*c >= '0' && *c <= '9') number = number * 10 + (*c - '0');
  }
  return number == kMaxJpegScans;
}
static_assert(TooManyScansTextNamesTheLimit() && sizeof kTooManyScansText <= JMSG_LENGTH_MAX);
// What libjpeg may allocate for itself (the coefficient buffer of a
// progressive picture, the row buffers), apart from our pixmap.
constexpr long kMaxJpegLibraryMemory = 256L << 20;

struct TJpegSource {
  jpeg_source_mgr manager;  // first, so a j_decompress_ptr's src converts to this
  TStream* stream;
  JOCTET buffer[kJpegChunkSize];
};

struct TJpegErrors {
  jpeg_error_mgr manager;  // first, as above
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
  bool tooManyScans;
  bool readingRows;  // JpegReadPixels is running
  bool sawEnd;       // the stream has ended and libjpeg was given a stand-in end marker
};

struct TJpegSession {
  jpeg_decompress_struct info;
  TJpegErrors errors;
  TJpegSource source;
  jpeg_progress_mgr progress;
  bool created;
};

extern "C" {

void JpegInitSource(j_decompress_ptr) {}

boolean JpegFillInputBuffer(j_decompress_ptr cinfo) {
  TJpegSource* source = reinterpret_cast<TJpegSource*>(cinfo->src);
  std::size_t got = source->stream->Read(source->buffer, kJpegChunkSize);
  if (got == 0) {
    // At the end of the stream libjpeg is given an end-of-image marker, so it
    // finishes what it has, and a warning, so we know the file was cut short.
    //
    // Except where that marker may be the only thing missing: in the rows of
    // a picture that is one scan of all its components (a baseline picture),
    // some writers leave the end marker off. There libjpeg itself tells a
    // scan whose data stops short (JWRN_HIT_MARKER, or JWRN_MUST_RESYNC where
    // a restart marker was due), so a picture that is whole still loads.
    // In a progressive picture an end between scans cannot be told from a
    // cut, so it stays an error. Nor can it in an arithmetic-coded picture:
    // its decoder takes the marker for the zero bytes a writer may leave off
    // a scan's end, so it reads a cut scan as whole, without a word.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    got = 2;
    TJpegErrors* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
    errors->sawEnd = true;
    if (!errors->readingRows || cinfo->progressive_mode || cinfo->arith_code ||
        cinfo->comps_in_scan != cinfo->num_components) {
      WARNMS(cinfo, JWRN_JPEG_EOF);
    }
  }
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = got;
  return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* manager = cinfo->src;
  while (count > 0) {
    if (static_cast<std::size_t>(count) <= manager->bytes_in_buffer) {
      manager->next_input_byte += count;
      manager->bytes_in_buffer -= static_cast<std::size_t>(count);
      return;
    }
    count -= static_cast<long>(manager->bytes_in_buffer);
    manager->bytes_in_buffer = 0;
    JpegFillInputBuffer(cinfo);
  }
}

void JpegTermSource(j_decompress_ptr) {}

void JpegErrorExit(j_common_ptr cinfo) {
  TJpegErrors* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (level -1) are counted and trace messages dropped; nothing is
// ever printed, as a GUI process has nowhere to print to.
//
// A picture whose data ends early fails at once. libjpeg calls it a warning
// (the stream ended: JWRN_JPEG_EOF; a marker came before a scan's data was
// complete: JWRN_HIT_MARKER) and fills the rest of the picture with grey,
// but a half-grey picture is not what the file was meant to show, and
// stopping saves decoding all of a picture that a few hundred bytes claim
// to be large. Other warnings (stray bytes between markers, an odd scan
// order) leave the picture whole and are let pass.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  TJpegErrors* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
  if (level >= 0) return;
  ++errors->manager.num_warnings;
  const int code = errors->manager.msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || (code == JWRN_MUST_RESYNC && errors->sawEnd)) {
    errors->truncated = true;
    std::longjmp(errors->jump, 1);
  }
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo) {
  j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxJpegScans) {
    TJpegErrors* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
    errors->tooManyScans = true;
    std::memcpy(errors->message, kTooManyScansText, sizeof kTooManyScansText);
    std::longjmp(errors->jump, 1);
  }
}

}  // extern "C"

// Reads the header and works out the output's size and channels. Returns
// false with the reason in the session on a libjpeg error.
bool JpegReadHeader(TJpegSession* session, TStream* stream) {
  std::memset(session, 0, sizeof *session);
  session->info.err = jpeg_std_error(&session->errors.manager);
  session->errors.manager.error_exit = JpegErrorExit;
  session->errors.manager.emit_message = JpegEmitMessage;
  session->errors.manager.output_message = JpegOutputMessage;
  if (setjmp(session->errors.jump) != 0) return false;

  jpeg_create_decompress(&session->info);
  session->created = true;
  session->info.mem->max_memory_to_use = kMaxJpegLibraryMemory;
  session->progress.progress_monitor = JpegProgress;
  session->info.progress = &session->progress;

  session->source.stream = stream;
  session->source.manager.init_source = JpegInitSource;
  session->source.manager.fill_input_buffer = JpegFillInputBuffer;
  session->source.manager.skip_input_data = JpegSkipInputData;
  session->source.manager.resync_to_restart = jpeg_resync_to_restart;
  session->source.manager.term_source = JpegTermSource;
  session->info.src = &session->source.manager;

  jpeg_read_header(&session->info, TRUE);
  jpeg_calc_output_dimensions(&session->info);
  return true;
}

// Starts the decompression; for a progressive picture this reads all of its
// scans into libjpeg's coefficient buffer. False: the reason is in the session.
bool JpegStart(TJpegSession* session) {
  if (setjmp(session->errors.jump) != 0) return false;
  jpeg_start_decompress(&session->info);
  return true;
}

// Decodes into rows of pitch bytes from pixels on. False: the reason is in
// the session.
bool JpegReadPixels(TJpegSession* session, unsigned char* pixels, std::size_t pitch) {
  if (setjmp(session->errors.jump) != 0) return false;
  session->errors.readingRows = true;
  while (session->info.output_scanline < session->info.output_height) {
    JSAMPROW row = pixels + session->info.output_scanline * pitch;
    jpeg_read_scanlines(&session->info, &row, 1);
  }
  jpeg_finish_decompress(&session->info);
  return true;
}

bool LooksLikeJpeg(TStream& stream) {
  unsigned char start[3] = {};
  return stream.Read(start, 3) == 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
}

std::string FailureReason(const TJpegSession& session) {
  if (session.errors.truncated) return "picture is truncated";
  return session.errors.message;
}

}  // namespace

TPixmapLoader::TResult TPixmapLoaderJPG::LoadPixmap(TStream& stream, std::unique_ptr<TPixmap>& pixmap,
                                                   std::string& why) {
  const std::int64_t start = stream.Pos();
  // A JPEG starts with the start-of-image marker and then another marker.
  const bool isJpeg = LooksLikeJpeg(stream);
  stream.Seek(start);
  if (!isJpeg) return TResult::NotMine;

  // Large (the input buffer and libjpeg's state), so not on the stack.
  auto session = std::make_unique<TJpegSession>();
  struct TDestroy {
    TJpegSession* session;
    ~TDestroy() {
      if (session->created) jpeg_destroy_decompress(&session->info);
    }
  } destroy{session.get()};

  if (!JpegReadHeader(session.get(), &stream)) {
    why = FailureReason(*session);
    return TResult::Failed;
  }
  const jpeg_decompress_struct& info = session->info;
  TPixelFormat format;
  if (info.out_color_components == 1 && info.out_color_space == JCS_GRAYSCALE) {
    format = TPixelFormat::I8;
  } else if (info.out_color_components == 3 && info.out_color_space == JCS_RGB) {
    format = TPixelFormat::RGB888;
  } else {
    const char* space = info.jpeg_color_space == JCS_CMYK   ? " (CMYK)"
                        : info.jpeg_color_space == JCS_YCCK ? " (YCCK)"
                                                            : "";
    // Appended in place, without a string for each part.
    why = "JPEG picture has ";
    why += std::to_string(info.num_components);
    why += " colour components";
    why += space;
    why += "; only grey and RGB pictures are supported";
    return TResult::Failed;
  }
  // Checked before jpeg_start_decompress, which allocates for the whole width
  // (and for a progressive picture, its whole area).
  if (!CheckPixmapBounds(info.output_width, info.output_height, BytesPerPixel(format), &why)) {
    return TResult::Failed;
  }
  if (!JpegStart(session.get())) {
    why = FailureReason(*session);
    return TResult::Failed;
  }
  // Unset: a picture is returned only once libjpeg has written every row.
  std::unique_ptr<TPixmap> decoded = TPixmap::Create(static_cast<int>(info.output_width),
                                                     static_cast<int>(info.output_height), format, &why,
                                                     TPixelFill::Unset);
  if (!decoded) return TResult::Failed;
  if (!JpegReadPixels(session.get(), decoded->pixels.data(), static_cast<std::size_t>(decoded->pitch))) {
    why = FailureReason(*session);
    return TResult::Failed;
  }
  pixmap = std::move(decoded);
  return TResult::Loaded;
}
