// Up to eight layers blended by two control maps (weights of layers 0-3 and 4-7).
#include "common.glsl"
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec3 v_VertexLight;
uniform sampler2D u_Control0;
uniform sampler2D u_Control1;
uniform sampler2D u_Splat0;
uniform sampler2D u_Splat1;
uniform sampler2D u_Splat2;
uniform sampler2D u_Splat3;
uniform sampler2D u_Splat4;
uniform sampler2D u_Splat5;
uniform sampler2D u_Splat6;
uniform sampler2D u_Splat7;
uniform vec4 u_Tiling0;  // per layer: terrain size / tile size, layers 0-1 (xy, zw)
uniform vec4 u_Tiling1;
uniform vec4 u_Tiling2;
uniform vec4 u_Tiling3;
uniform float u_LayerCount;
uniform vec4 u_Color;
out vec4 o_Color;

void main() {
    vec4 w0 = texture(u_Control0, v_UV);
    vec4 w1 = u_LayerCount > 4.0 ? texture(u_Control1, v_UV) : vec4(0.0);
    vec3 albedo = vec3(0.0);
    float total = 0.0;
    if (u_LayerCount > 0.0) { albedo += texture(u_Splat0, v_UV * u_Tiling0.xy).rgb * w0.r; total += w0.r; }
    if (u_LayerCount > 1.0) { albedo += texture(u_Splat1, v_UV * u_Tiling0.zw).rgb * w0.g; total += w0.g; }
    if (u_LayerCount > 2.0) { albedo += texture(u_Splat2, v_UV * u_Tiling1.xy).rgb * w0.b; total += w0.b; }
    if (u_LayerCount > 3.0) { albedo += texture(u_Splat3, v_UV * u_Tiling1.zw).rgb * w0.a; total += w0.a; }
    if (u_LayerCount > 4.0) { albedo += texture(u_Splat4, v_UV * u_Tiling2.xy).rgb * w1.r; total += w1.r; }
    if (u_LayerCount > 5.0) { albedo += texture(u_Splat5, v_UV * u_Tiling2.zw).rgb * w1.g; total += w1.g; }
    if (u_LayerCount > 6.0) { albedo += texture(u_Splat6, v_UV * u_Tiling3.xy).rgb * w1.b; total += w1.b; }
    if (u_LayerCount > 7.0) { albedo += texture(u_Splat7, v_UV * u_Tiling3.zw).rgb * w1.a; total += w1.a; }
    if (total < 1e-3) albedo = vec3(0.5);
    else albedo /= total;
    albedo *= u_Color.rgb;
    vec3 N = normalize(v_Normal);
    vec3 light = u_Ambient + v_VertexLight;
    for (int i = 0; i < u_LightCount; ++i)
        if (u_LightParams[i].y < 0.5) light += EvalLight(i, v_WorldPos, N, 1.0);
    o_Color = vec4(ApplyFog(albedo * light, v_WorldPos), 1.0);
}
