// The floor of the FrameCost benchmark: a bare window of 1024 x 768 with an OpenGL
// 3.3 core context, cleared and presented 60 times a second, nothing drawn. What
// a frame costs beyond this is the program's own.
//
// With --quad it also draws what the first screen shows at the least: one
// textured, alpha-blended quad of 1024 x 576 (a movie frame's size), its texture
// renewed 30 times a second: the rasteriser's own price for that picture.
//
// With --look it draws, over the whole window every frame, what the post effects'
// final pass reads at the least (the menus and play with post effects on): the
// scene and the grain's moving tap point sampled (the grain a 512 x 512 tile,
// wrapped) and the bloom's bilinear tap (half the window's size), added as the game's pass
// adds them: the price of the look before any of the game's own drawing.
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

GLuint Link(const char* vs, const char* fs) {
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(program);
    glUseProgram(program);
    return program;
}

// A texture of w x h texels of noise on a texture unit, filtered and addressed so.
void MakeTexture(GLenum unit, int w, int h, GLint filter, GLint wrap) {
    std::vector<uint32_t> texels(size_t(w) * h);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | ((uint32_t(i) * 2654435761u) >> 8);
    GLuint texture = 0;
    glActiveTexture(unit);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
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
    Link(vs, fs);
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

// The look's program and textures, left bound; returns the time's uniform.
GLint MakeLook() {
    // The scene's texture is read top row first, as the game's targets hold it.
    const char* vs =
        "#version 330 core\n"
        "uniform float fTime;\n"
        "out vec2 uv;\n"
        "out vec2 grain;\n"
        "void main() {\n"
        "  vec2 c = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
        "  uv = vec2(c.x, 1.0 - c.y);\n"
        "  grain = (uv * vec2(1024.0, 768.0) / 256.0 + vec2(fTime * 0.37, fTime * 0.61)) * 0.5;\n"
        "  gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0);\n"
        "}\n";
    const char* fs =
        "#version 330 core\n"
        "uniform sampler2D scene, noise, bloom;\n"
        "in vec2 uv;\n"
        "in vec2 grain;\n"
        "out vec4 color;\n"
        "void main() {\n"
        "  vec4 c = texture(scene, uv);\n"
        "  c.rgb += (texture(noise, grain).r - 0.5) * 0.03 + texture(bloom, uv).rgb;\n"
        "  color = c;\n"
        "}\n";
    GLuint program = Link(vs, fs);
    MakeTexture(GL_TEXTURE0, 1024, 768, GL_NEAREST, GL_CLAMP_TO_EDGE);
    MakeTexture(GL_TEXTURE1, 512, 512, GL_NEAREST, GL_REPEAT);
    MakeTexture(GL_TEXTURE2, 512, 384, GL_LINEAR, GL_REPEAT);
    glUniform1i(glGetUniformLocation(program, "scene"), 0);
    glUniform1i(glGetUniformLocation(program, "noise"), 1);
    glUniform1i(glGetUniformLocation(program, "bloom"), 2);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    return glGetUniformLocation(program, "fTime");
}

}  // namespace

int main(int argc, char** argv) {
    const bool quad = argc > 1 && std::strcmp(argv[1], "--quad") == 0;
    const bool look = argc > 1 && std::strcmp(argv[1], "--look") == 0;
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
    const GLint time = look ? MakeLook() : -1;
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
        if (look) {
            glUniform1f(time, float(frame++) / 60.0f);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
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
