#version 300 es
// The texture times the colour lit in the vertex stage.
//! property _Color 1 1 1 1
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv) * v_color;
}
