#version 300 es
// One directional light (diffuse, wrapped a little so the shadow side is not flat) plus ambient.
//! property _Color 1 1 1 1
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec3 u_lightDir;
uniform vec4 u_lightColor;
uniform vec4 u_ambient;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -normalize(u_lightDir)), 0.0);
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    vec3 lit = albedo.rgb * (u_ambient.rgb + u_lightColor.rgb * diffuse);
    fragColor = vec4(lit, albedo.a);
}
