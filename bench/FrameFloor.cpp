// The floor of the FrameCost benchmark: a bare window of 1024 x 768 with an OpenGL
// 3.3 core context, cleared and presented 60 times a second, nothing drawn. What
// a frame costs beyond this is the program's own.
//
// With --quad it also draws what the first screen shows at the least: one
// textured, alpha-blended quad of 1024 x 576 (a movie frame's size), its texture
// renewed 30 times a second: the rasteriser's own price for that picture.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kQuadWidth = 1024, kQuadHeight = 576;

GLuint Compile(GLenum kind, const char* text) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// The quad's program, vertex array and texture, left bound, with blending on.
void MakeQuad() {
    const char* vs =
        "#version 330 core\n"
        "out vec2 uv;\n"
        "void main() {\n"
        "  vec2 c = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
        "  uv = c;\n"
        "  gl_Position = vec4(c.x * 2.0 - 1.0, (c.y * 2.0 - 1.0) * 0.75, 0.0, 1.0);\n"
        "}\n";
    const char* fs =
        "#version 330 core\n"
        "uniform sampler2D tex;\n"
        "in vec2 uv;\n"
        "out vec4 color;\n"
        "void main() { color = vec4(texture(tex, uv).rgb, 1.0); }\n";
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(program);
    glUseProgram(program);
    GLuint vao = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kQuadWidth, kQuadHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quad = argc > 1 && std::strcmp(argv[1], "--quad") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "FrameFloor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("FrameFloor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "FrameFloor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    std::vector<uint32_t> pixels(quad ? kQuadWidth * kQuadHeight : 0);
    if (quad) MakeQuad();
    uint32_t frame = 0;
    // A virtual X server has no retrace: the same 1/60 s ticks the game keeps then.
    const auto period = std::chrono::nanoseconds(16666667);
    auto next = std::chrono::steady_clock::now();
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (quad) {
            if (frame % 2 == 0) {
                for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (uint32_t(i) * 2654435761u + frame);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kQuadWidth, kQuadHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                                pixels.data());
            }
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            ++frame;
        }
        SDL_GL_SwapWindow(window);
        next += period;
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
