#version 300 es
// The texture times the colour lit in the vertex stage; a draw without a texture reads none.
//! property _Color 1 1 1 1
//! untextured
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
#ifdef NO_MAIN_TEXTURE
    fragColor = v_color;
#else
    fragColor = texture(_MainTex, v_uv) * v_color;
#endif
}
